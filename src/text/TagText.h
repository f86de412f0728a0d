#pragma once
// TTagText is the tag splitter and font stack of one tagged-text layout pass (the numbers and
// colours of tags are read with text/ValueReaders.h).
//
// Tagged text: every "<" opens a tag up to the next ">" (a tag may run over several source lines);
// tags change the font, colour, style, line height and pen, or break the line. Nothing here reports
// an error: unknown tags and attributes are ignored.

#include "effects/TextFont.h"
#include "pixels/Color.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// The running state of one layout pass.
struct TTextInf {
    std::int32_t PosX = 0;         // pen x: where the next run is drawn
    std::int32_t PosY = 0;         // pen y: top of the text cell
    std::int32_t LineHeight = 100; // line advance in percent of the current font height
    bool BreakPending = false;     // set by a line-break tag, consumed by the layout
    bool Smooth = false;           // draw runs smoothed
    TTextFont *Font = nullptr;     // the drawing surface's font (not owned); tags change it directly
};

// One saved font state of the font stack.
struct TFontInf {
    std::int32_t Height = 0;
    TColorRef Color = 0;
    QString Name;
};

class TTagText {
public:
    // Split states: the line holds no tag, a tag is open at its end, a complete tag was found.
    enum { NoTag = 0, TagOpen = 1, TagFound = 2 };

    // Cuts `line` at its next tag. `state` is the state returned for the previous piece (TagOpen
    // continues a tag begun on an earlier line). Fills LeadText, TagText and RestText; the first
    // and last are views into `line`, valid while it lives, so that cutting a long line at each
    // of its tags in turn never copies its rest.
    int SplitTag(QStringView line, int state);

    // Applies one trimmed tag content to `info` and its font; returns `info`.
    TTextInf &ApplyTag(TTextInf &info, QStringView tag);

    QStringView RestText;            // the line after the tag just found
    QStringView LeadText;            // the text before the tag (the whole line when it holds none)
    QString TagText;                 // the tag's content without "<" and ">", trimmed
    QString PendingTag;              // the beginning of a tag whose ">" has not been seen yet
    std::vector<TFontInf> FontStack; // one entry per open font tag, top at the back
};
