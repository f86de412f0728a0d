#pragma once
// Reads a scenario's flag names from the engine's Summary.wsm, stepping over everything before
// them. The file is the engine's and comes from outside: every length and count is checked against
// the bytes left before it is used, so a damaged file fails instead of reading past its end or
// allocating what it claims.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

class TSummaryReader {
public:
    // The flag names in file order. nullopt without an error text when `path` (a logical path) is
    // not an existing file named Summary.wsm (any letter case); nullopt with `error` set when the
    // file cannot be read or ends before its lengths and counts say.
    static std::optional<QStringList> ReadFlagNames(const QString &path, QString *error = nullptr);

    // The same on the bytes of such a file.
    static std::optional<QStringList> ParseFlagNames(QByteArrayView bytes, QString *error = nullptr);
};
