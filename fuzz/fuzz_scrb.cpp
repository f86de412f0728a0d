// Arbitrary bytes as a tagged-text document: the composer's reader, the text tool's readers, and
// the text tool's writer starting from the same bytes. What the writer produces must read back as
// the settings and body it was given, and writing it again must change nothing.
#include "text/ADTextImage.h"
#include "text/TextDocument.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Colours are written as 24 bits, so the readers' "no colour" (-1) comes back as white.
TSCXInf AsWritten(TSCXInf settings)
{
    for (TColorRef *color : {&settings.BackColor, &settings.FontColor})
        *color &= 0xFFFFFF;
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const QStringList lines = DecodeTextLines(bytes);
    const TComposerTextDocument composer = ReadComposerTextDocument(lines);
    Check(composer.Body.size() <= lines.size());
    Check(composer.HasBody || composer.Body.isEmpty());

    TADTextImage doc;
    doc.Settings = TADTextImage::SettingsFromBytes(bytes);
    doc.Lines = TADTextImage::BodyFromBytes(bytes);
    Check(doc.Lines.size() <= lines.size());

    QString error;
    const std::optional<QByteArray> saved = doc.ToBytes(bytes, &error);
    if (!saved) {
        Check(!error.isEmpty()); // only a character CP932 cannot hold stops the writer
        return 0;
    }
    const TSCXInf expected = AsWritten(doc.Settings);
    Check(TADTextImage::SettingsFromBytes(*saved) == expected);
    Check(TADTextImage::BodyFromBytes(*saved) == doc.Lines);

    TADTextImage again;
    again.Settings = expected;
    again.Lines = doc.Lines;
    Check(again.ToBytes(*saved) == saved);
    return 0;
}
