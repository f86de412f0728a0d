#pragma once
// A scratch engine folder for renderer tests: settings files written as CP932 text, pictures as
// BMP or JPEG files, and a renderer pointed at the folder.

#include "pixels/Bitmap.h"
#include "pixels/BmpCodec.h"
#include "textfile/Cp932.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TRenderFolder {
public:
    TRenderFolder() { EXPECT_TRUE(FDir.isValid()); }

    QString Path(const QString &relative) const { return FDir.filePath(relative); }
    QString Root() const { return FDir.path(); }

    // Writes text (CR LF line ends expected in `text`) as CP932.
    QString WriteText(const QString &relative, const QString &text) const
    {
        return WriteBytes(relative, TCp932::Encode(text).value());
    }

    QString WriteBytes(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = Path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A picture whose every pixel has the colour `rgb` (0xRRGGBB), with an optional differently
    // coloured top-left pixel so tests can see transparency and orientation.
    QString WriteBmp(const QString &relative, int width, int height, std::uint32_t rgb,
                     std::optional<std::uint32_t> topLeft = std::nullopt) const
    {
        TBitmap picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.ScanLine(y)[x] = rgb;
        if (topLeft && width > 0 && height > 0)
            picture.ScanLine(0)[0] = *topLeft;
        return WriteBytes(relative, TBmpCodec::Encode(picture, TBmpFormat::Bits24));
    }

    QString WriteJpeg(const QString &relative, int width, int height, QRgb rgb) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(rgb);
        const QString path = Path(relative);
        EXPECT_TRUE(image.save(path, "JPG", 100));
        return path;
    }

private:
    QTemporaryDir FDir;
};

// The colour bytes of a pixel as 0xRRGGBB.
inline std::uint32_t Rgb(const TBitmap &bitmap, int x, int y)
{
    return bitmap.ScanLine(y)[x] & 0xFFFFFFu;
}
