#pragma once
// Eight numbered slots (1 to 8) of finished pictures that a renderer keeps between cells and
// between renderings: "savecache" stores a cell's finished picture, "loadcache" starts a cell or
// the background from one.

#include "pixels/Bitmap.h"

#include <array>
#include <cstdint>
#include <memory>

class TCacheBox {
public:
    static constexpr int SlotCount = 8;

    // Writes the source's transparent colour into the source's own pixel (0, 0) (the caller draws
    // the cell afterwards with that pixel set), then copies the picture and its transparent flag into
    // the slot. False for a slot outside 1-8.
    bool Store(TBitmap &source, int slot);

    // Copies the slot's picture and transparent flag into the target and takes the target's
    // transparent colour from its pixel (0, 0). False for a slot outside 1-8 or an empty slot.
    bool Load(TBitmap &target, int slot) const;

    // Pixels a Load of the slot copies; 0 for a slot outside 1-8 or an empty slot.
    std::int64_t PixelCount(int slot) const;

private:
    std::array<std::unique_ptr<TBitmap>, SlotCount> FSlots;
};
