#pragma once
// Pixel buffers for TBitmap. Small buffers are 64-byte aligned; large ones are aligned to 2 MB and,
// where the system offers it, backed by huge pages. A fresh buffer's first touch costs a page fault
// per page, and for a picture of tens of megabytes that costs more than many passes over it; huge
// pages cut the number of faults 512-fold. Contents are uninitialised.

#include <cstdint>
#include <new>

// The failure of a pixel buffer: a std::bad_alloc (so whoever catches that catches this) whose
// what() says how large a picture could not be had, for the message that reports it.
class TPixelAllocationError : public std::bad_alloc {
public:
    explicit TPixelAllocationError(std::int64_t pixels);
    const char *what() const noexcept override { return FMessage; }

private:
    char FMessage[96];
};

// What a failed allocation tells a person: the picture's size for a pixel buffer, else that memory
// ran out.
const char *AllocationFailureText(const std::bad_alloc &failure);

// A buffer of pixels 32-bit pixels; nullptr for 0 or fewer. Throws TPixelAllocationError when
// memory runs out. Every module that makes pictures from outside data (the codecs, the renderer's
// entry, the output writers) catches std::bad_alloc and reports it as a failure of that file.
std::uint32_t *AllocatePixels(std::int64_t pixels);

// Frees a buffer from AllocatePixels (nullptr is allowed).
void FreePixels(std::uint32_t *bits);

// Pixels of all the buffers allocated and not yet freed: what the pictures of the process hold.
std::int64_t PixelsInUse();
