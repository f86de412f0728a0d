/*
 * Keeps up to eight picture copies, each carrying its transparent colour in pixel (0, 0): Store
 * writes that colour into the pixel before copying and Load reads it back from there.
 */
#include "engine/CacheBox.h"

#include "pixels/Color.h"

#include <algorithm>

bool TCacheBox::Store(TBitmap &source, int slot)
{
    // Slots are numbered from 1, so slot 1 lives at index 0.
    if (slot < 1 || slot > SlotCount)
        return false;
    std::unique_ptr<TBitmap> &stored = FSlots[slot - 1];
    if (!stored)
        stored = std::make_unique<TBitmap>();
    stored->SetTransparent(source.Transparent());
    if (!source.Empty())
        source.ScanLine(0)[0] = ColorRefToPixel(source.TransparentColor());
    TBitmap copy(source);
    // The copy replaces the slot's picture; the stored bitmap object itself is kept.
    stored->ReplaceImage(std::move(copy));
    return true;
}

bool TCacheBox::Load(TBitmap &target, int slot) const
{
    if (slot < 1 || slot > SlotCount || !FSlots[slot - 1])
        return false;
    const TBitmap &stored = *FSlots[slot - 1];
    target.SetTransparent(stored.Transparent());
    TBitmap copy(stored);
    target.ReplaceImage(std::move(copy));
    target.SetTransparentColor(target.Pixel(0, 0));
    return true;
}

std::int64_t TCacheBox::PixelCount(int slot) const
{
    if (slot < 1 || slot > SlotCount || !FSlots[slot - 1])
        return 0;
    return FSlots[slot - 1]->PixelCount();
}
