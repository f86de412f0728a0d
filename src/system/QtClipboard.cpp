/*
 * Moves raw bytes through the system clipboard, each format name carried inside its own MIME type.
 * Every call first looks for a GUI application; without one, writing returns false and reading
 * finds nothing.
 */
#include "system/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QString kMimePrefix = QStringLiteral("application/x-qt-windows-mime;value=\"");

QClipboard *SystemClipboard()
{
    // QGuiApplication::clipboard() needs a GUI application object; a console tool has none.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

QString TQtClipboard::MimeType(const QString &format)
{
    return kMimePrefix + format + QLatin1Char('"');
}

QString TQtClipboard::FormatName(const QString &mimeType)
{
    // Strips the prefix and the closing quote: the MIME type for "PNG" gives back "PNG". The size
    // test turns away the bare prefix, whose own last character is the quote.
    if (mimeType.startsWith(kMimePrefix) && mimeType.endsWith(QLatin1Char('"')) && mimeType.size() > kMimePrefix.size())
        return mimeType.sliced(kMimePrefix.size(), mimeType.size() - kMimePrefix.size() - 1);
    return mimeType;
}

bool TQtClipboard::SetBytes(const QString &format, const QByteArray &bytes)
{
    QClipboard *clipboard = SystemClipboard();
    if (!clipboard)
        return false;
    auto *data = new QMimeData;
    data->setData(MimeType(format), bytes);
    // A write keeps only this one format; other formats already on the clipboard are gone
    // afterwards.
    clipboard->setMimeData(data); // takes ownership and replaces every format that was there
    return true;
}

std::optional<QByteArray> TQtClipboard::Bytes(const QString &format) const
{
    QClipboard *clipboard = SystemClipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    const QString mimeType = MimeType(format);
    if (!data || !data->hasFormat(mimeType))
        return std::nullopt;
    return data->data(mimeType);
}

QStringList TQtClipboard::Formats() const
{
    QClipboard *clipboard = SystemClipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    QStringList names;
    if (!data)
        return names;
    const QStringList mimeTypes = data->formats();
    for (const QString &mimeType : mimeTypes)
        names.append(FormatName(mimeType));
    return names;
}

bool TQtClipboard::HasFormat(const QString &format) const
{
    QClipboard *clipboard = SystemClipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(MimeType(format));
}
