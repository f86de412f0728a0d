#pragma once
// The three interfaces through which Layerwright's windows call each other instead of each other's
// classes. Holding a pointer to one never owns the window behind it: the main window owns every
// window for the program's life.

#include <QString>

#include <cstdint>

class TBitmap;
class TImageInfo;

// What the clipboard commands copy. The numbers travel through CopyToClipboard as they are.
enum class TCopyMode : std::uint8_t {
    Cells = 1,   // "QuillmereEditor Cell"
    Content = 2, // "QuillmereEditor Content": background and cells
    NewArea = 3, // "QuillmereEditor View": background and cells as a new area
    Picture = 4, // a bitmap
};

// True for the four modes a window acts on; every other number does nothing.
constexpr bool IsCopyMode(std::uint8_t mode)
{
    return mode >= 1 && mode <= 4;
}

// The view window, asked by the rename dialog.
class ITextParent {
public:
    // True when the parts list holds an entry of that name, letter case ignored.
    virtual bool NameExists(const QString &name) const = 0;

protected:
    ~ITextParent() = default;
};

// The view and parts windows; the main window sends copy and paste to the one activated last.
class IClipBrdDealer {
public:
    // `mode` outside 1 to 4 does nothing.
    virtual void CopyToClipboard(std::uint8_t mode) = 0;
    virtual void PasteFromClipboard() = 0;

protected:
    ~IClipBrdDealer() = default;
};

// The view window, fed by the parts window.
class IAddingForm {
public:
    // Adds a part, or replaces the part of the same name (letter case ignored). `info` comes with
    // one hold that the receiver releases.
    virtual void AddParts(TImageInfo *info, const TBitmap &picture) = 0;
    // Sets the background, or clears it with dirType -1, an empty name and no picture.
    virtual void SetBackground(std::int8_t dirType, const QString &fileName, const TBitmap *picture) = 0;

protected:
    ~IAddingForm() = default;
};
