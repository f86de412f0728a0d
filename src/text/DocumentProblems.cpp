/*
 * Picks the first reason that holds for a failed read: the path is missing, it is not a regular
 * file, it is over `limit` (sizes with Japanese digit grouping, the limit also in whole MB), or
 * else it is unreadable.
 */
#include "text/DocumentProblems.h"

#include "system/FileSystem.h"

#include <QFileInfo>
#include <QLocale>

QString ReadProblem(const QString &fileName, qint64 limit)
{
    if (!TFileSystem::Exists(fileName))
        return QStringLiteral("ファイルがありません。");
    const QFileInfo info(TFileSystem::NativePath(fileName));
    if (!info.isFile())
        return QStringLiteral("ファイルではありません（フォルダなど）。");
    if (info.size() > limit) {
        const QLocale numbers(QLocale::Japanese, QLocale::Japan);
        return QStringLiteral("文書が大きすぎます（%1 バイト）。読み込めるのは %2 MB（%3 バイト）までです。")
            .arg(numbers.toString(info.size()), QString::number(limit / (1024 * 1024)), numbers.toString(limit));
    }
    return QStringLiteral("ファイルを読み取れません。読み取りが許可されていない可能性があります。");
}
