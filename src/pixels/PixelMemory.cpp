#include "pixels/PixelMemory.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kSmallAlign = 64;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on a buffer spans enough huge pages to be worth aligning to them.
constexpr std::size_t kHugeFrom = std::size_t{4} << 20;

// Pixels in buffers not yet freed.
std::atomic<std::int64_t> gPixelsInUse{0};

// Each buffer carries, just before its aligned start, its pixel count and its block's address.
struct THeader {
    std::int64_t Pixels;
    char *Block;
};

std::uintptr_t RoundUp(std::uintptr_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

} // namespace

TPixelAllocationError::TPixelAllocationError(std::int64_t pixels)
{
    std::snprintf(FMessage, sizeof FMessage, "not enough memory for a picture of %lld pixels (%lld MiB)",
                  static_cast<long long>(pixels),
                  static_cast<long long>(pixels / 262144 + (pixels % 262144 != 0 ? 1 : 0)));
}

const char *AllocationFailureText(const std::bad_alloc &failure)
{
    if (dynamic_cast<const TPixelAllocationError *>(&failure))
        return failure.what();
    return "not enough memory";
}

std::uint32_t *AllocatePixels(std::int64_t pixels)
{
    if (pixels <= 0)
        return nullptr;
    if (static_cast<std::uint64_t>(pixels) > (std::numeric_limits<std::size_t>::max() - kHugePage * 2) / 4)
        throw TPixelAllocationError(pixels);
    const std::size_t bytes = static_cast<std::size_t>(pixels) * 4;
    const bool huge = bytes >= kHugeFrom;
    const std::size_t align = huge ? kHugePage : kSmallAlign;
    const std::size_t span = huge ? RoundUp(bytes, kHugePage) : bytes;
    // One plain block with room to align inside it; the header kept just before the aligned start
    // lets freeing need nothing but the pixel pointer.
    char *block = static_cast<char *>(::operator new(span + align + sizeof(THeader), std::nothrow));
    if (!block)
        throw TPixelAllocationError(pixels);
    const std::uintptr_t start = RoundUp(reinterpret_cast<std::uintptr_t>(block) + sizeof(THeader), align);
    char *bits = block + (start - reinterpret_cast<std::uintptr_t>(block));
    const THeader header{pixels, block};
    std::memcpy(bits - sizeof(THeader), &header, sizeof(THeader));
    gPixelsInUse.fetch_add(pixels, std::memory_order_relaxed);
#ifdef __linux__
    if (huge)
        madvise(bits, span, MADV_HUGEPAGE); // a hint: without huge pages the buffer still works
#endif
    return reinterpret_cast<std::uint32_t *>(bits);
}

void FreePixels(std::uint32_t *bits)
{
    if (!bits)
        return;
    THeader header;
    std::memcpy(&header, reinterpret_cast<char *>(bits) - sizeof(THeader), sizeof(THeader));
    gPixelsInUse.fetch_sub(header.Pixels, std::memory_order_relaxed);
    ::operator delete(header.Block);
}

std::int64_t PixelsInUse()
{
    return gPixelsInUse.load(std::memory_order_relaxed);
}
