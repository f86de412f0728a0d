#pragma once
// One animation step: built for each animated cell (and for a finished picture whose [init] asks
// for it) and played on the host.

#include <cstdint>

struct TAnimeStep {
    std::int32_t Wait = 0; // milliseconds after the frame
    bool UntilClick = false;
    bool ClipValid = false;
    std::int32_t PaintMode = 0;
    std::int32_t Animation = 0; // frame mode 1, 2, 3, or 4 = wait only
    std::int32_t Speed = 0;     // pixels per step; 0 = no movement
    std::uint8_t Alpha = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t ClipX = 0;
    std::int32_t ClipY = 0;
    std::int32_t ClipWidth = 0;
    std::int32_t ClipHeight = 0;
};
