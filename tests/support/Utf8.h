/*
 * U decodes one UTF-8 literal into a QString; Lines does the same for each literal, keeping their
 * order.
 */
#pragma once
// Test texts written as UTF-8 literals.

#include <QString>
#include <QStringList>

#include <initializer_list>

inline QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

inline QStringList Lines(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *line : lines)
        out.append(U(line));
    return out;
}
