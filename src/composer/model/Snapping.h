#pragma once
// Where a part being moved or resized catches on the lines of the scene (its edges and centre) and
// of the other parts (theirs). Pure arithmetic, so that the image frame's mouse and keys and the
// benchmark share it. Positions are in half pixels: a part of odd width has its centre between two
// pixels, and its centre lines up exactly with another's only when both are counted that way.

#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

struct TSnapLines {
    std::vector<int> Vertical;   // x of each line, half pixels
    std::vector<int> Horizontal; // y of each line, half pixels

    // Left, centre and right; top, centre and bottom.
    void AddScene(QSize size);
    // The same of a part; a part that draws nothing adds none.
    void AddPart(const QRect &bounds);
};

// Which of the part's lines follow the gesture on one axis: none, only the far one (the right or
// bottom edge a resize drags), or both edges and the centre (a move).
enum class TSnapEdges : std::uint8_t { None, Far, All };

struct TSnapAxis {
    TSnapEdges Edges = TSnapEdges::All;
    // The mouse (0) catches the nearest line within reach. An arrow key's step catches the first
    // line on its way, passed over or within reach ahead, and never the one the part leaves: each
    // press moves on, so a part is never held on a line by the keys.
    int Step = 0;
};

struct TSnapResult {
    int Dx = 0; // to add to the left (a move) or to the width (a resize)
    int Dy = 0;
    std::optional<int> GuideX; // the line caught, half pixels
    std::optional<int> GuideY;
};

// `rect` where the gesture would put the part; `reach` the largest distance caught, in scene pixels
// (so a few screen pixels divided by the zoom).
TSnapResult Snap(const QRect &rect, const TSnapLines &lines, double reach, TSnapAxis x, TSnapAxis y);
