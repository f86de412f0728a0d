#pragma once
// What a desktop program remembers between runs: recent files, the last folder of each file dialog,
// window places and small choices, in QSettings under the organisation and program names. Every
// value read is checked: one the program could not have saved (a place off every screen, a number
// out of range, an unknown name) gives the default instead, as on a first start.

#include <QRect>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QWidget;

class TRememberedPlaces {
public:
    // `defaults`: start as on a first run; the saved settings are neither read nor changed (what
    // the run sets is kept in a scratch store that goes with this object).
    explicit TRememberedPlaces(bool defaults = false);

    // The environment's request for defaults: QUILLMERE_DEFAULTS set to anything but "" or "0".
    static bool DefaultsFromEnvironment();

    static constexpr int MaxRecent = 10;
    // Newest first; at most MaxRecent.
    QStringList Recent(const QString &list) const;
    void AddRecent(const QString &list, const QString &path);
    void RemoveRecent(const QString &list, const QString &path);

    // The folder last chosen in a dialog; empty when none or when it is gone.
    QString LastFolder(const QString &dialog) const;
    // A file's folder, or the folder itself.
    void SetLastFolder(const QString &dialog, const QString &chosen);

    // A window's frame place and size, when it lies on one of `areas` (its top band within reach,
    // where the title bar is) and is at least `minimum`.
    std::optional<QRect> Place(const QString &key, const QList<QRect> &areas, QSize minimum) const;
    void SetPlace(const QString &key, const QRect &place);
    // A top-level window: its frame's top-left corner and its own size (unless `withSize` is
    // false), on the screens there are.
    bool RestoreWindow(QWidget &window, const QString &key, bool withSize = true) const;
    // Nothing is kept of a window that is minimised, maximised or full screen.
    void KeepWindow(const QWidget &window, const QString &key);

    // A whole number in [least, most], else `fallback`.
    int Number(const QString &key, int fallback, int least, int most) const;
    void SetNumber(const QString &key, int value);
    // One of `allowed`, else `fallback`.
    QString Choice(const QString &key, const QStringList &allowed, const QString &fallback) const;
    void SetChoice(const QString &key, const QString &value);

    void Sync() { FSettings->sync(); }

private:
    std::unique_ptr<QTemporaryDir> FScratch; // the store of a run with defaults
    std::unique_ptr<QSettings> FSettings;
};
