/*
 * Stores values in QSettings under the prefixes "recent/", "folders/" and "places/", while numbers
 * and choices use the key as given. Each value is checked when it is read, not when it is written.
 * A run with defaults points QSettings at an INI file in a temporary folder owned by the object,
 * so the usual settings are left untouched. Window places are tested against the available
 * geometry of each screen through Reachable.
 */
#include "desktop/RememberedPlaces.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The title bar must be reachable: this much of the window's top band on one screen.
constexpr int kReachableWidth = 64;
constexpr int kReachableHeight = 16;
constexpr int kTitleBand = 32;
// Larger than any screen: a size past it was never a window's.
constexpr int kLargest = 16384;

// For example, an 800×600 place at (100, -10) fails because its top is above the area. One at
// (1900, 50) on an area 1920 wide shows a band only 20 wide, under the 64 needed, so it is
// refused. A narrower window needs only its own width.
bool Reachable(const QRect &place, const QRect &area)
{
    const QRect band(place.topLeft(), QSize(place.width(), std::min(place.height(), kTitleBand)));
    const QRect shown = band.intersected(area);
    return place.top() >= area.top() && shown.width() >= std::min(kReachableWidth, place.width()) &&
           shown.height() >= std::min(kReachableHeight, band.height());
}

QList<QRect> ScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

// FScratch is declared before FSettings, so it is destroyed after it and the INI file's folder
// outlives the QSettings that uses it.
TRememberedPlaces::TRememberedPlaces(bool defaults)
{
    if (!defaults) {
        FSettings = std::make_unique<QSettings>();
        return;
    }
    FScratch = std::make_unique<QTemporaryDir>();
    FSettings = std::make_unique<QSettings>(FScratch->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
}

bool TRememberedPlaces::DefaultsFromEnvironment()
{
    const QByteArray value = qgetenv("QUILLMERE_DEFAULTS");
    return !value.isEmpty() && value != "0";
}

QStringList TRememberedPlaces::Recent(const QString &list) const
{
    QStringList paths;
    const QVariant stored = FSettings->value(QStringLiteral("recent/") + list);
    // A value of any other type yields an empty list, and a single string becomes a one-item list.
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QString)
        return paths;
    // Empty entries and repeats are dropped, keeping the first (newest) occurrence, and the list
    // stops at MaxRecent.
    for (const QString &path : stored.toStringList())
        if (!path.isEmpty() && !paths.contains(path) && paths.size() < MaxRecent)
            paths.append(path);
    return paths;
}

void TRememberedPlaces::AddRecent(const QString &list, const QString &path)
{
    // For example, [b, a, c] with a added becomes [a, b, c]; once ten paths are stored, each new
    // path pushes the oldest off.
    QStringList paths = Recent(list);
    paths.removeAll(path);
    paths.prepend(path);
    FSettings->setValue(QStringLiteral("recent/") + list, paths.mid(0, MaxRecent));
}

void TRememberedPlaces::RemoveRecent(const QString &list, const QString &path)
{
    QStringList paths = Recent(list);
    paths.removeAll(path);
    FSettings->setValue(QStringLiteral("recent/") + list, paths);
}

QString TRememberedPlaces::LastFolder(const QString &dialog) const
{
    const QString folder = FSettings->value(QStringLiteral("folders/") + dialog).toString();
    // A folder removed since it was chosen counts as never chosen.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void TRememberedPlaces::SetLastFolder(const QString &dialog, const QString &chosen)
{
    const QFileInfo info(chosen);
    // A path that does not exist is not a directory, so its parent folder is what gets stored.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    FSettings->setValue(QStringLiteral("folders/") + dialog, QDir::cleanPath(folder));
}

std::optional<QRect> TRememberedPlaces::Place(const QString &key, const QList<QRect> &areas, QSize minimum) const
{
    const QVariant stored = FSettings->value(QStringLiteral("places/") + key);
    if (stored.typeId() != QMetaType::QRect)
        return std::nullopt;
    const QRect place = stored.toRect();
    // Sizes below the minimum (at least 1×1) or above kLargest are refused: for example, with a
    // 200×100 minimum a 150×400 place is refused.
    if (place.width() < std::max(1, minimum.width()) || place.height() < std::max(1, minimum.height()) ||
        place.width() > kLargest || place.height() > kLargest)
        return std::nullopt;
    // The band is checked against each screen separately, so enough of it must lie on a single
    // screen.
    if (std::none_of(areas.cbegin(), areas.cend(), [&place](const QRect &area) { return Reachable(place, area); }))
        return std::nullopt;
    return place;
}

void TRememberedPlaces::SetPlace(const QString &key, const QRect &place)
{
    FSettings->setValue(QStringLiteral("places/") + key, place);
}

bool TRememberedPlaces::RestoreWindow(QWidget &window, const QString &key, bool withSize) const
{
    const std::optional<QRect> place = Place(key, ScreenAreas(), window.minimumSize());
    if (!place)
        return false;
    window.move(place->topLeft());
    if (withSize)
        window.resize(place->size());
    return true;
}

void TRememberedPlaces::KeepWindow(const QWidget &window, const QString &key)
{
    // Returning here keeps the normal place saved earlier.
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    SetPlace(key, QRect(window.pos(), window.size()));
}

int TRememberedPlaces::Number(const QString &key, int fallback, int least, int most) const
{
    bool ok = false;
    // Text that is not a number fails toInt, and a missing key gives an invalid value with ok
    // false, so both take the fallback.
    const int value = FSettings->value(key).toInt(&ok);
    return ok && value >= least && value <= most ? value : fallback;
}

void TRememberedPlaces::SetNumber(const QString &key, int value)
{
    FSettings->setValue(key, value);
}

QString TRememberedPlaces::Choice(const QString &key, const QStringList &allowed, const QString &fallback) const
{
    const QString value = FSettings->value(key).toString();
    // The match is exact and case-sensitive.
    return allowed.contains(value) ? value : fallback;
}

void TRememberedPlaces::SetChoice(const QString &key, const QString &value)
{
    FSettings->setValue(key, value);
}
