#pragma once
// Shared by the window tests: a scratch folder with CP932 files, and small readers of what the
// windows show.

#include "textfile/Cp932.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

class TScratchDir {
public:
    QString Path() const { return FDir.path(); }
    QString FilePath(const QString &name) const { return FDir.filePath(name); }

    // Writes `lines` as CP932, each ended by CR LF.
    QString WriteLines(const QString &name, const QStringList &lines) const
    {
        QString text;
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        return WriteBytes(name, TCp932::Encode(text).value());
    }

    QString WriteBytes(const QString &name, const QByteArray &bytes) const
    {
        const QString path = FilePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    }

    static QByteArray ReadBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A file's lines decoded from CP932 (split at CR LF).
    static QStringList ReadLines(const QString &path)
    {
        QStringList lines = TCp932::Decode(ReadBytes(path)).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    QTemporaryDir FDir;
};

// Types text as key presses that carry it (QTest's own typing knows Latin-1 keys only).
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Colour bytes of a pixel as 0xRRGGBB.
inline unsigned Rgb(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}
