#include "system/PictureHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepPicturesInHeap()
{
#if defined(__GLIBC__)
    // Buffers up to 64 MB come from the heap, and it is given back only past 512 MB free at its top.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}
