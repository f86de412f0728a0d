#include "pixels/PixelMemory.h"

#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kSmallAlign = 64;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on a buffer spans enough huge pages to be worth aligning to them.
constexpr std::size_t kHugeFrom = std::size_t{4} << 20;

std::uintptr_t RoundUp(std::uintptr_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

} // namespace

std::uint32_t *AllocatePixels(std::int64_t pixels)
{
    if (pixels <= 0)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(pixels) * 4;
    const bool huge = bytes >= kHugeFrom;
    const std::size_t align = huge ? kHugePage : kSmallAlign;
    const std::size_t span = huge ? RoundUp(bytes, kHugePage) : bytes;
    // One plain block with room to align inside it; the block's own address is kept just before
    // the aligned start, so freeing needs nothing but the pixel pointer.
    char *block = static_cast<char *>(::operator new(span + align + sizeof(void *)));
    const std::uintptr_t start = RoundUp(reinterpret_cast<std::uintptr_t>(block) + sizeof(void *), align);
    char *bits = block + (start - reinterpret_cast<std::uintptr_t>(block));
    std::memcpy(bits - sizeof(void *), &block, sizeof(void *));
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
    char *block;
    std::memcpy(&block, reinterpret_cast<char *>(bits) - sizeof(void *), sizeof(void *));
    ::operator delete(block);
}
