// Arbitrary geometry through the raster operations, the surface helpers and the paint modes:
// positions, sizes and clip rectangles come from settings files, so any 32-bit value must clip
// safely. Pictures stay small so that each input runs quickly; the sanitizers do the checking.

#include "effects/ABitmap.h"
#include "effects/ADCanvas.h"
#include "pixels/Raster.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Hands out the fuzz input one byte at a time; once the bytes run out every read yields 0, so
// nothing reads past the input and decoding goes on with fixed values.
class TReader {
public:
    TReader(const std::uint8_t *data, std::size_t size) : FData(data), FSize(size) {}

    bool AtEnd() const { return FSize == 0; }

    std::uint8_t Byte()
    {
        if (FSize == 0)
            return 0;
        --FSize;
        return *FData++;
    }

    // Mostly small values around the pictures' sizes, sometimes any 32-bit value.
    std::int32_t Int()
    {
        // A head below 0x80 gives head minus 32, so -32 to 95: 0x05 gives -27, and an exhausted
        // input gives -32. A head with the high bit set reads four more bytes, most significant
        // first, and the memcpy keeps their bits as a signed value, so FF FF FF FF gives -1.
        const std::uint8_t head = Byte();
        if ((head & 0x80) == 0)
            return static_cast<std::int32_t>(head) - 32;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | Byte();
        std::int32_t result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }

    // 0 to 23, so empty pictures with a side of 0 are among the sizes tried.
    int Side() { return Byte() % 24; }

private:
    const std::uint8_t *FData;
    std::size_t FSize;
};

// One seed byte decides every pixel; an odd seed clears the top byte of each pixel, while an even
// one keeps all 32 bits.
void Fill(TBitmap &b, TReader &in)
{
    const std::uint8_t seed = in.Byte();
    for (std::int64_t i = 0; i < b.PixelCount(); ++i)
        b.Bits()[i] = static_cast<std::uint32_t>((i * 0x9E3779B1u) ^ seed) & (seed & 1 ? 0x00FFFFFFu : 0xFFFFFFFFu);
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TReader in(data, size);
    TABitmap target(in.Side(), in.Side());
    TABitmap source(in.Side(), in.Side());
    Fill(target, in);
    Fill(source, in);
    source.SetTransparent(in.Byte() & 1);
    source.SetTransparentColor(source.Pixel(0, 0));
    TADCanvas canvas;
    for (int step = 0; step < 32 && !in.AtEnd(); ++step) {
        const int tw = target.Width(), th = target.Height();
        const std::uint8_t op = in.Byte();
        // With the high bit of op set, target is drawn onto itself, so overlapping source and
        // destination are tried as well.
        TBitmap &from = (op & 0x80) ? static_cast<TBitmap &>(target) : source;
        // Any of the first three raster operations.
        const auto rop = static_cast<TRasterOp>(in.Byte() % 3);
        // Only op % 10 == 9 falls through to the default case.
        switch (op % 10) {
        case 0:
            CopyRect(target, in.Int(), in.Int(), in.Int(), in.Int(), from, in.Int(), in.Int(), rop);
            break;
        case 1:
            StretchCopy(target, in.Int(), in.Int(), in.Int(), in.Int(), from, in.Int(), in.Int(), in.Int(), in.Int(),
                        rop);
            break;
        case 2:
            StretchDraw(target, in.Int(), in.Int(), in.Int(), in.Int(), from);
            break;
        case 3:
            FillRect(target, in.Int(), in.Int(), in.Int(), in.Int(), in.Int());
            break;
        case 4:
            DrawLine(target, in.Int(), in.Int(), in.Int(), in.Int(), in.Int());
            break;
        case 5: {
            TBitmap mask = source;
            MonochromeMask(mask, in.Int());
            Check(mask.Width() == source.Width() && mask.Height() == source.Height());
            break;
        }
        case 6: {
            TBitmap cut = source;
            ClipBitmap(cut, in.Int(), in.Int(), in.Int(), in.Int());
            Check(cut.Width() <= source.Width() && cut.Height() <= source.Height());
            break;
        }
        case 7: {
            TBitmap scaled = source;
            // From -3 to 66, so negative and zero sizes reach ResizeBitmap: byte 0 gives -3, and
            // byte 3 gives 0.
            const int w = in.Byte() % 70 - 3, h = in.Byte() % 70 - 3;
            ResizeBitmap(scaled, w, h, in.Byte() & 1);
            break;
        }
        case 8: {
            TPaintInf info;
            info.Alpha = in.Int();
            info.X = in.Int();
            info.Y = in.Int();
            // Callers pass the picture's size; a little either way is still tried.
            info.Width = source.Width() + in.Byte() % 5 - 2;
            info.Height = source.Height() + in.Byte() % 5 - 2;
            info.Clipped = in.Byte() & 1;
            info.ClipLeft = in.Int();
            info.ClipTop = in.Int();
            info.ClipHeight = in.Int();
            info.ClipWidth = in.Int();
            info.PaintMode = in.Byte() % 6;
            // The canvas points at target only for this call and is detached again, so it holds no
            // pointer between steps.
            canvas.SetTarget(&target);
            canvas.Paint(from, info);
            canvas.SetTarget(nullptr);
            break;
        }
        // A third picture is blended onto target, either whole or leaving out one of its own
        // colours, read at coordinates taken from the input.
        default: {
            TABitmap other(in.Side(), in.Side());
            Fill(other, in);
            if (in.Byte() & 1)
                other.BlendTo(target, in.Int());
            else
                other.BlendToExcept(target, in.Int(), other.GetRawColor(in.Int(), in.Int()));
            break;
        }
        }
        // No operation may change target's size, whatever geometry it was given.
        Check(target.Width() == tw && target.Height() == th);
    }
    return 0;
}
