#include "system/QtSoundPlayer.h"

#include <QLoggingCategory>
#include <QSoundEffect>
#include <QUrl>

TQtSoundPlayer::TQtSoundPlayer()
{
    // A machine without audio stays silent: the multimedia layer's complaints are not the user's.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false"));
}

TQtSoundPlayer::~TQtSoundPlayer() = default;

void TQtSoundPlayer::PlayAsync(const QString &nativePath)
{
    if (!FEffect)
        FEffect = std::make_unique<QSoundEffect>();
    FEffect->stop();
    FEffect->setSource(QUrl::fromLocalFile(nativePath));
    FEffect->play();
}

QString TQtSoundPlayer::Current() const
{
    return FEffect ? FEffect->source().toLocalFile() : QString();
}
