/*
 * Builds the 50-cell benchmark folder once per process. WriteFifty draws a background and a cell
 * picture with Gradient and saves both as 24-bit BMPs. It then writes a settings file whose cells
 * cycle through CellEffects and take their sizes from CellWidth and CellHeight. Fifty keeps the
 * result in a temporary folder that lasts as long as the program.
 */
#pragma once
// The 50-cell benchmark composition: 50 picture cells with effects, scaling and paint modes over a
// picture background (fifty.lyr1, back.bmp and cell.bmp in one folder), written by the benchmarks
// that render it and by scripts/bench for the command-line renderer.

#include "BenchPictures.h"
#include "effects/Effects.h"
#include "pixels/BmpCodec.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

constexpr int kCells = 50;

// The effect each cell applies, with the key and value the settings file uses for it.
struct TCellEffect {
    const char *Key;
    int Value;
    std::function<void(TBitmap &)> Apply;
};

// Built on the first call. Cell i takes entry i modulo 10, so cells 0, 10, 20 all use
// colorexchange=2. The keys filter and colormap each appear with more than one value, so a key
// alone does not identify an entry.
inline const std::vector<TCellEffect> &CellEffects()
{
    static const std::vector<TCellEffect> effects = {
        {"colorexchange", 2, [](TBitmap &b) { ShiftRGB(b, 2); }},
        {"filter", 1, [](TBitmap &b) { EffectCustom(b, 1); }},
        {"filter", 9, [](TBitmap &b) { EffectNega(b); }},
        {"filter", 10, [](TBitmap &b) { EffectEmboss(b); }},
        {"colormap", 5, [](TBitmap &b) { EffectColorMap(b, 5); }},
        {"mirror", 1, [](TBitmap &b) { EffectMirror(b); }},
        {"flip", 1, [](TBitmap &b) { EffectFlip(b); }},
        {"mask", 2, [](TBitmap &b) { EffectMask(b, 2); }},
        {"turn", 1, [](TBitmap &b) { EffectTurn90(b); }},
        {"colormap", 12, [](TBitmap &b) { EffectColorMap(b, 12); }},
    };
    return effects;
}

struct TFifty {
    QString Folder;
    QString Settings;
    TBitmap Cell;
    TBitmap Background;
};

// Widths cycle from 90 to 130 in steps of 10 over i mod 5, and heights from 70 to 90 over i mod 3;
// cell 7 is 110 x 80.
inline int CellWidth(int i)
{
    return 90 + (i % 5) * 10;
}
inline int CellHeight(int i)
{
    return 70 + (i % 3) * 10;
}

inline TFifty WriteFifty(const QString &folder)
{
    TFifty f;
    f.Folder = folder;
    // The background is 632 x 420 and the cell picture 120 x 90; the settings scale each cell to
    // its own size.
    f.Background = Gradient(632, 420, 0x203040);
    f.Cell = Gradient(120, 90, 0x00FF00);
    QDir().mkpath(folder);
    // WriteOnly replaces any earlier file of the same name.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder + QLatin1Char('/') + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    write(QStringLiteral("back.bmp"), TBmpCodec::Encode(f.Background, TBmpFormat::Bits24));
    write(QStringLiteral("cell.bmp"), TBmpCodec::Encode(f.Cell, TBmpFormat::Bits24));
    QByteArray text = "[init]\r\nfileName=back.bmp\r\ndirtype=1\r\n";
    // Cells lie on a grid of 10 columns, 60 apart horizontally and 80 apart vertically, so cell 23
    // is at 180,160. Paint modes cycle through 0 to 3.
    for (int i = 0; i < kCells; ++i) {
        const TCellEffect &e = CellEffects()[i % CellEffects().size()];
        text += QStringLiteral("[cell%1]\r\nfileName=cell.bmp\r\ndirtype=1\r\nposition=%2,%3\r\nwidth=%4\r\n"
                               "height=%5\r\npaintmode=%6\r\nalpha=160\r\n%7=%8\r\n")
                    .arg(i)
                    .arg((i % 10) * 60)
                    .arg((i / 10) * 80)
                    .arg(CellWidth(i))
                    .arg(CellHeight(i))
                    .arg(i % 4)
                    .arg(QLatin1String(e.Key))
                    .arg(e.Value)
                    .toLatin1();
    }
    f.Settings = folder + QStringLiteral("/fifty.lyr1");
    write(QStringLiteral("fifty.lyr1"), text);
    return f;
}

inline const TFifty &Fifty()
{
    // The folder is made on the first call and removed at exit, and the files are written only
    // once, so every caller shares them.
    static QTemporaryDir dir;
    static const TFifty fifty = WriteFifty(dir.path());
    return fifty;
}
