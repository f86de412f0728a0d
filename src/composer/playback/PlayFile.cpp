/*
 * Loads one file through the director, based in the file's own folder, and shows its picture in
 * the scene window, or a note saying why not.
 */
#include "composer/playback/PlayFile.h"

#include "composer/model/LoadFailure.h"
#include "composer/playback/SceneWindow.h"
#include "engine/ImageDirector.h"

#include <QFileInfo>

bool PlayFile(TImageDirector &director, TSceneWindow &window, const QString &file, QString *detail)
{
    const QFileInfo info(file);
    TBitmap picture;
    QString error;
    const bool loaded = director.LoadFileFrom(info.absolutePath(), info.absoluteFilePath(), picture, 0, &error);
    if (loaded && !picture.Empty()) {
        window.ShowPicture(picture);
        return true;
    }
    if (detail)
        *detail = error;
    // An empty picture that loaded reads as nothing to draw; only a failed load asks
    // LoadFailureReason.
    window.ShowNote(QStringLiteral("「%1」を表示できませんでした。\n%2")
                        .arg(info.fileName(), loaded ? QStringLiteral("描くものがありません。")
                                                     : LoadFailureReason(info.absoluteFilePath())));
    return false;
}
