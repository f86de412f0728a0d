#pragma once
// The text tool's document: settings, body lines and the picture rendered from them, plus the file
// they came from. Saving starts from that file, so comments, unknown keys and whatever follows the
// end marker survive; body lines that were not changed keep their exact bytes.

#include "pixels/Bitmap.h"
#include "text/SCXInf.h"
#include "textfile/IniDocument.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TADTextImage {
public:
    TADTextImage();

    // The header section "scrb:init" read with ordinary INI rules (first occurrence of a key wins,
    // blanks around names and values ignored); missing or unreadable values take the defaults.
    static TSCXInf ReadSettings(const QString &fileName);

    // The lines after "[scrb:begin]" (or from the first line when there is none) up to
    // "[scrb:end]" or the end of the file, untrimmed.
    static QStringList ReadBody(const QString &fileName);

    // The same two readers over the content of a file.
    static TSCXInf SettingsFromBytes(const QByteArray &bytes);
    static QStringList BodyFromBytes(const QByteArray &bytes);

    // When the file exists: reads settings and body, remembers the file and renders. A missing or
    // unreadable file leaves the document unchanged and gives false, with `error` saying why.
    bool LoadFromFile(const QString &fileName, QString *error = nullptr);
    // The same for a file's content, read elsewhere, remembering `fileName` as the file.
    void LoadFromBytes(const QByteArray &bytes, const QString &fileName);

    // Takes copies of the lines and settings and renders them into Bitmap. RenderError says why the
    // drawing failed (empty when it did not).
    void Render(const QStringList &lines, const TSCXInf &settings);

    // Lays out `lines` with `settings` on a new 632 x 420 picture, then cuts it to the document's
    // size. Stops at a line that, trimmed, is "[scrb:end]". After an error (a size above
    // TBitmap::kMaxSide, or too little memory for the picture) a message box with the reason is
    // shown, `error` (if given) set to it, and the 632 x 420 drawing returned.
    static std::unique_ptr<TBitmap> DrawText(const QStringList &lines, const TSCXInf &settings,
                                             QString *error = nullptr);

    // Writes Settings and Lines to `fileName` (atomically), starting from the content of
    // SourceFile when it exists, else from the file already at `fileName`. False, with `error` set
    // (in the words shown to authors) and nothing written, when the file cannot be read or written or
    // a character cannot be encoded in CP932. SourceFile is not changed.
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;
    // The bytes SaveToFile would write to `fileName` now, changing nothing.
    std::optional<QByteArray> SavedBytes(const QString &fileName, QString *error = nullptr) const;

    // The bytes SaveToFile writes when the file it starts from holds `base`. Lines of the base that
    // the edit left alone (header, markers, unchanged body lines) keep their bytes and line ending;
    // new and changed lines end as most lines of the base do, and a base without a final line break
    // gets none. A base without "[scrb:begin]" was read as body throughout, so the new body replaces
    // all of it. nullopt, with `error` set, when a setting or a body line cannot be encoded.
    std::optional<QByteArray> ToBytes(const QByteArray &base, QString *error = nullptr) const;

    std::unique_ptr<TBitmap> Bitmap;
    QStringList Lines;
    TSCXInf Settings;
    QString SourceFile;
    QString RenderError;
    // Whether the file loaded had a header section; without one, every setting is a default.
    bool HasHeader = false;

private:
    static TSCXInf SettingsFromDocument(const TIniDocument &doc);

    // Body lines of the loaded file whose bytes do not come back from decoding and encoding again
    // (invalid CP932, or one of the code page's duplicate encodings), by their decoded text, so that
    // saving an unchanged line writes its original bytes. Lines that decode alike are kept in file
    // order and written back in that order.
    QHash<QString, QList<QByteArray>> FRawBody;
};
