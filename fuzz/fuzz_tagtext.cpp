// Any bytes as a tagged-text document, read by the composer's reader and laid out (plain, then
// smooth) on a small picture: tags, attributes and numbers from the input may not crash, hang or
// make the drawing allocate without bound.
#include "pixels/Bitmap.h"
#include "text/TextDocument.h"
#include "text/TextLayout.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QGuiApplication> MakeApp()
{
    static int argc = 1;
    static char name[] = "fuzz_tagtext";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::unique_ptr<QGuiApplication> app = MakeApp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TComposerTextDocument document = ReadComposerTextDocument(DecodeTextLines(bytes));
    for (const bool smooth : {false, true}) {
        TTextSetup setup = document.Setup;
        setup.Smooth = smooth;
        TBitmap surface(64, 32);
        TTextLayout::PrepareSurface(surface, setup);
        TTextLayout layout(surface, setup);
        layout.DrawLines(document.Body, false);
    }
    return 0;
}
