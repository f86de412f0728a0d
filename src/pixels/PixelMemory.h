#pragma once
// Pixel buffers for TBitmap. Small buffers are 64-byte aligned; large ones are aligned to 2 MB and,
// where the system offers it, backed by huge pages. A fresh buffer's first touch costs a page fault
// per page, and for a picture of tens of megabytes that costs more than many passes over it; huge
// pages cut the number of faults 512-fold. Contents are uninitialised.

#include <cstdint>

// A buffer of pixels 32-bit pixels; nullptr for 0 or fewer. Throws std::bad_alloc like new.
std::uint32_t *AllocatePixels(std::int64_t pixels);

// Frees a buffer from AllocatePixels (nullptr is allowed).
void FreePixels(std::uint32_t *bits);
