#pragma once
// The clipboard through QClipboard. Each format name travels under the MIME type
// application/x-qt-windows-mime;value="<name>", which Qt on Windows maps to the clipboard format
// registered under that name, so other Windows programs see the format they registered; on X11 the
// same MIME type names the selection target between our own processes.

#include "system/Clipboard.h"

class TQtClipboard final : public IClipboardBytes {
public:
    bool SetBytes(const QString &format, const QByteArray &bytes) override;
    std::optional<QByteArray> Bytes(const QString &format) const override;
    QStringList Formats() const override;
    bool HasFormat(const QString &format) const override;

    // The MIME type that carries `format`, and the format name a MIME type carries (the MIME type
    // itself when it is not one of ours).
    static QString MimeType(const QString &format);
    static QString FormatName(const QString &mimeType);
};
