#pragma once
// A generated engine folder for the checker's tests: one scenario with a file for each kind of
// problem, clean files that use every kind of cell, and shared compositions in Scheme that the
// scenario's files nest (not checked when only the scenario is).

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TCheckFolder {
public:
    TCheckFolder();

    QString Engine() const { return FDir.path(); }
    QString Scenario() const { return FDir.filePath(QStringLiteral("Scenario/Test")); }
    // Shown path (relative to the engine folder) -> the kinds of problem it has, each once, sorted.
    const QMap<QString, QStringList> &Expected() const { return FExpected; }

    // Writes `bytes` under the engine folder.
    void Write(const QString &relative, const QByteArray &bytes);

private:
    // A scenario file and the problems it must show.
    void Expect(const QString &name, const QByteArray &bytes, QStringList kinds);

    QTemporaryDir FDir;
    QMap<QString, QStringList> FExpected;
};
