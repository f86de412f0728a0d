#pragma once
// The clipboard as the engine needs it: blocks of bytes under format names registered by name with
// the window system. The programs use the Qt clipboard (TQtClipboard); tests use TMemoryClipboard.
// The engine reaches the current one through ClipboardBytes(), as it reaches the message sink.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class IClipboardBytes {
public:
    virtual ~IClipboardBytes() = default;

    // Empties the clipboard and puts `bytes` on it under `format`, so that only that format is
    // there afterwards. False when the clipboard cannot be taken.
    virtual bool SetBytes(const QString &format, const QByteArray &bytes) = 0;

    // The whole block under `format`; nullopt when the format is absent or cannot be read.
    virtual std::optional<QByteArray> Bytes(const QString &format) const = 0;

    // The format names on the clipboard now.
    virtual QStringList Formats() const = 0;

    virtual bool HasFormat(const QString &format) const { return Formats().contains(format); }
};

// The process-wide clipboard. Defaults to the Qt clipboard (which needs a QGuiApplication; without
// one it holds nothing and refuses writes). The caller keeps ownership of a clipboard it installs
// and must reinstall the previous one (or nullptr for the default) before destroying it.
IClipboardBytes *ClipboardBytes();
void SetClipboardBytes(IClipboardBytes *clipboard);
