// Any bytes as a settings file, rendered with pictures, a text, a sound and a nested copy of itself
// beside it: nothing in a settings file may crash, hang or exhaust memory.
#include "engine/EDDirector.h"
#include "engine/ImageDirector.h"
#include "pixels/BmpCodec.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

struct TWorld {
    TWorld()
    {
        static int argc = 1;
        static char name[] = "fuzz_render";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        App = std::make_unique<QGuiApplication>(argc, argv);
        TBitmap picture(7, 5);
        for (int i = 0; i < 35; ++i)
            picture.Bits()[i] = 0x00102030u * std::uint32_t(i);
        QDir(Dir.path()).mkpath(QStringLiteral("data/table"));
        Write(Dir.filePath(QStringLiteral("p.bmp")), TBmpCodec::Encode(picture, TBmpFormat::Bits24));
        Write(Dir.filePath(QStringLiteral("data/table/q.bmp")), TBmpCodec::Encode(picture, TBmpFormat::Bits32));
        Write(Dir.filePath(QStringLiteral("s.wav")), QByteArray("RIFF"));
        Write(Dir.filePath(QStringLiteral("t.txt")), QByteArray("text"));
    }
    std::unique_ptr<QGuiApplication> App;
    QTemporaryDir Dir;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TWorld world;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Write(world.Dir.filePath(QStringLiteral("a.lyr1")), bytes);
    Write(world.Dir.filePath(QStringLiteral("b.lyr1")), bytes);
    for (int editor = 0; editor < 2; ++editor) {
        std::unique_ptr<TImageDirector> director =
            editor ? std::make_unique<TEDDirector>() : std::make_unique<TImageDirector>();
        director->SetExeDir(world.Dir.path());
        director->SetBaseDir(world.Dir.path());
        // Small limits keep each input quick; the limits themselves are what is being exercised.
        director->RenderingLimit = 64;
        director->PixelWorkLimit = 4 * 1024 * 1024;
        TBitmap picture;
        director->LoadFile(world.Dir.filePath(QStringLiteral("a.lyr1")), picture, 0);
    }
    return 0;
}
