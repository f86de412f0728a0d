/*
 * Gives one reason for a failed load, checked from the most basic up. The first test that fails
 * decides the text: the path is missing, it is not a regular file, it cannot be read, and only
 * then the file's extension. Extensions are compared in lower case. Any extension not listed gets
 * the general message at the end.
 */
#include "composer/model/LoadFailure.h"

#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "textfile/LatinText.h"

#include <QFileInfo>

QString LoadFailureReason(const QString &logicalPath)
{
    if (!TFileSystem::Exists(logicalPath))
        return QStringLiteral("ファイルが見つかりません。");
    if (!TFileSystem::FileExists(logicalPath))
        return QStringLiteral("ファイルではありません（%1）。").arg(TFileSystem::SpecialKindName(logicalPath));
    if (!QFileInfo(TFileSystem::NativePath(logicalPath)).isReadable())
        return QStringLiteral("読み取りが許可されていません。");
    const QString ext = LowerLatin(TLogicalPath::ExtractFileExt(logicalPath));
    if (ext == u".bmp" || ext == u".jpg" || ext == u".jpeg")
        return QStringLiteral("画像ファイルが壊れているか、対応していない形式です。");
    if (ext == u".lyr1")
        return QStringLiteral("合成を描けませんでした。設定ファイルか、その参照するファイルを読み込めません。");
    if (ext == u".scrb" || ext == u".txt")
        return QStringLiteral("文書を描けませんでした。読み取れないか、描くものがありません。");
    if (ext == u".shot")
        return QStringLiteral("キャプチャを取れなかったか、その画像を保存できませんでした。");
    if (ext == u".wav")
        return QStringLiteral("音声ファイルには画像がありません。");
    return QStringLiteral("この種類のファイルは表示できません。");
}
