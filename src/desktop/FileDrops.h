#pragma once
// Files dragged from the shell onto a program's windows. Only the first file counts, and only when
// the program takes its kind; for anything else the drag is refused, so the pointer shows that it
// cannot be dropped. Text dragged inside an editor is left alone.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

class TFileDrops : public QObject {
public:
    // `accepts` tells whether a first file of that name is taken; `open` receives it on the drop.
    TFileDrops(std::function<bool(const QString &fileName)> accepts, std::function<void(const QString &fileName)> open,
               QObject *parent);

    // Takes drops on the window and on every control in it that would take a dropped file's name
    // as text (edit fields, the editors' viewports).
    void Watch(QWidget *window);

    // The local files a drag carries, in order; a URL that is no local file keeps its place empty.
    static QStringList FileNames(const QMimeData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(const QString &)> FAccepts;
    std::function<void(const QString &)> FOpen;
};
