#pragma once
// Drawings make scene-sized buffers and free them when they end. Left to the allocator's defaults
// each is a fresh mapping, faulted in and unmapped again on every drawing (most of the time of a
// small one, and every unmapping stalls the other threads); kept in the heap they are reused.
// Each program that draws calls this first thing in main.
void KeepPicturesInHeap();
