/*
 * Replaces each global operator new and delete with malloc-based versions that read one atomic
 * flag, set by TAllocationFailure's constructor and cleared by its destructor. While the flag is
 * set, throwing forms raise std::bad_alloc and nothrow forms return null. Memory from the plain
 * forms goes back through std::free and memory from the aligned forms through AlignedFree.
 */
#include "AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gFailing{false};

void *Allocate(std::size_t size) noexcept
{
    // A size of 0 is raised to 1 because malloc(0) may return null, which OrThrow would take for a
    // failure.
    return gFailing ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void *AlignedAllocate(std::size_t size, std::align_val_t alignment) noexcept
{
    if (gFailing)
        return nullptr;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 32 become 64,
    // and 0 becomes one unit of 32.
    const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
#ifdef _WIN32
    // Memory from _aligned_malloc has to be released with _aligned_free, which is why AlignedFree
    // exists.
    return _aligned_malloc(rounded, align);
#else
    return std::aligned_alloc(align, rounded);
#endif
}

void AlignedFree(void *p) noexcept
{
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

// Turns a null result into std::bad_alloc for the forms that must throw rather than return null.
void *OrThrow(void *p)
{
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

TAllocationFailure::TAllocationFailure()
{
    // The flag is a plain boolean with no count, so the first instance destroyed turns failure
    // off.
    gFailing = true;
}

TAllocationFailure::~TAllocationFailure()
{
    gFailing = false;
}

// Plain forms.
void *operator new(std::size_t size)
{
    return OrThrow(Allocate(size));
}
void *operator new[](std::size_t size)
{
    return OrThrow(Allocate(size));
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return Allocate(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return Allocate(size);
}
// Plain new allocates with malloc, so every plain delete form ends in std::free.
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

// Aligned forms.
void *operator new(std::size_t size, std::align_val_t alignment)
{
    return OrThrow(AlignedAllocate(size, alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment)
{
    return OrThrow(AlignedAllocate(size, alignment));
}
void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return AlignedAllocate(size, alignment);
}
void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return AlignedAllocate(size, alignment);
}
void operator delete(void *p, std::align_val_t) noexcept
{
    AlignedFree(p);
}
void operator delete[](void *p, std::align_val_t) noexcept
{
    AlignedFree(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept
{
    AlignedFree(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept
{
    AlignedFree(p);
}
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    AlignedFree(p);
}
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    AlignedFree(p);
}
