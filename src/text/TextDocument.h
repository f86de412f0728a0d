#pragma once
// Tagged-text documents (".scrb", and ".txt" cells) as the composer reads them: an optional header
// between "[scrb:init]" and "[scrb:begin]" whose key=value lines set up the drawing, then the body
// up to "[scrb:end]". A ".txt" without the init marker is all body with the defaults.
//
// TTextSetup is what a layout pass starts from; both programs fill one (the composer from this
// reader, the text tool from a TSCXInf) so the layout itself has a single form.

#include "effects/TextFont.h"
#include "pixels/Color.h"
#include "text/SCXInf.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

struct TTextSetup {
    TTextFont Font; // the composer's default: white, 12 pixels, the default face
    TColorRef BackColor = 0;
    std::int32_t LineHeight = 100;
    bool AutoLine = true;
    bool Smooth = false;
    bool FontTransparent = false;
    std::int32_t FixedWidth = 0; // 0 or less: fit to the text
    std::int32_t FixedHeight = 0;

    TTextSetup() { Font.Color = kWhite; }
    // The text tool's settings as a layout set-up (its fixed size is applied after drawing, by
    // the caller).
    static TTextSetup FromSettings(const TSCXInf &settings);
};

struct TComposerTextDocument {
    TTextSetup Setup;
    // False when a header never reaches "[scrb:begin]": such a document draws nothing (an empty
    // picture).
    bool HasBody = true;
    QStringList Body; // untrimmed, up to (not including) "[scrb:end]"
};

// The marker lines of a document. They are recognised after trimming blanks, with exact case.
inline constexpr QStringView kInitMarker = u"[scrb:init]";
inline constexpr QStringView kBeginMarker = u"[scrb:begin]";
inline constexpr QStringView kEndMarker = u"[scrb:end]";
bool IsMarkerLine(QStringView line, QStringView marker);

// The composer's reader over the decoded lines of a file (the body is moved out of them).
TComposerTextDocument ReadComposerTextDocument(QStringList lines);

// A text file's lines decoded from CP932, split at CR LF, LF or CR.
QStringList DecodeTextLines(const QByteArray &bytes);
