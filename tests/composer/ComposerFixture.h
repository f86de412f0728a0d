/*
 * Dump streams every part, the background and the decoration into one byte array through
 * QDataStream. DumpInfo and PictureBytes serialise each settings block and picture, so two states
 * compare with one equality. AddSolid builds settings with PartInfo and fills a picture with
 * SolidPicture. It adds both through CompositionEdit::AddPart and returns the new part's id.
 * SamePixels compares bitmaps by size, then raw bytes.
 */
#pragma once
// Shared pieces of the composer tests: parts made in memory and a byte dump of a composition that
// two states are compared by.

#include "composer/model/Composition.h"
#include "composer/model/CompositionCommands.h"
#include "effects/ABitmap.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cstring>

inline QByteArray PictureBytes(const TBitmap &bitmap)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << bitmap.Width() << bitmap.Height() << bitmap.Transparent() << bitmap.TransparentColor();
    // An empty bitmap writes only its size and transparency fields; otherwise each pixel adds 4
    // raw bytes.
    if (!bitmap.Empty())
        out.writeRawData(reinterpret_cast<const char *>(bitmap.Bits()), static_cast<int>(bitmap.PixelCount() * 4));
    return bytes;
}

inline void DumpInfo(QDataStream &out, const TImageInfo &i)
{
    const TCellLayout &l = i.Layout;
    out << i.NoiseType << i.DirType << i.Filter << i.ColorExchange << i.Mask << i.ColorMap << i.Turn << i.NoisePoint
        << i.Flip << i.Mirror << i.ClipValid << i.Color << l.X << l.Y << l.Width << l.Height << l.Alpha << l.PaintMode
        << l.Transparent << i.Clip.Left << i.Clip.Top << i.Clip.Right << i.Clip.Bottom << i.FileName << i.SectionName
        << i.FlagName;
}

// Everything that undo must restore: parts in order with their settings, pictures and sources, the
// background and the decoration.
inline QByteArray Dump(const TComposition &c)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (int i = 0; i < c.Count(); ++i) {
        const TCompositionPart &p = c.Part(i);
        out << p.Id;
        DumpInfo(out, *p.Info);
        // The source document is recorded by address, so a restored state holding an equal but
        // different document object would not match.
        out << PictureBytes(p.Picture) << quintptr(p.Source.Document.get()) << p.Source.Section;
    }
    const TCompositionBackground &b = c.Background();
    out << b.FileName << b.DirType << b.Width << b.Height << b.Color << b.HasPicture << PictureBytes(b.Picture);
    DumpInfo(out, c.Decoration());
    return bytes;
}

inline TBitmap SolidPicture(int width, int height, TColorRef color)
{
    TBitmap picture(width, height);
    FillColor(picture, color);
    return picture;
}

inline TImageInfoPtr PartInfo(const QString &name, TCellLayout layout)
{
    TImageInfoPtr info(TImageInfo::Create());
    info->SectionName = name;
    info->FileName = name + QStringLiteral(".bmp");
    info->DirType = 4;
    info->Layout = layout;
    return info;
}

inline TPartId AddSolid(TComposition &c, const QString &name, int x, int y, int w, int h, TColorRef color,
                        std::uint8_t mode = 0, int alpha = 0, bool transparent = false)
{
    // The layout braces run X, Y, height, width, alpha, paint mode, transparent, so height comes
    // before width.
    return CompositionEdit::AddPart(c, PartInfo(name, {x, y, h, w, alpha, mode, transparent}),
                                    SolidPicture(w, h, color));
}

inline bool SamePixels(const TBitmap &a, const TBitmap &b)
{
    // Sizes are compared first, so memcmp never reads past the smaller buffer.
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Bits(), b.Bits(), static_cast<std::size_t>(a.PixelCount()) * 4) == 0;
}
