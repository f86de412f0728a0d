#pragma once
// A window's control by its object name. Windows keep their widgets private; tests find them as
// an author finds them on screen, by the one control of that kind and name inside the window.

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// Thrown after the failure is recorded, so that the test stops instead of using a missing control.
class TChildNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one child of type T named `name` at any depth below `parent`; never null. A missing or
// ambiguous name fails the test.
template <class T> T *Child(const QObject &parent, const char *name)
{
    const QList<T *> found = parent.findChildren<T *>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
    if (found.size() == 1)
        return found.front();
    const std::string what = std::to_string(found.size()) + " children named \"" + name + "\" in " +
                             parent.metaObject()->className() + " \"" + parent.objectName().toStdString() +
                             "\" (one expected)";
    ADD_FAILURE() << what;
    throw TChildNotFound(what);
}
