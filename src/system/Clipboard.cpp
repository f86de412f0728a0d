/*
 * Returns the installed clipboard, or, when none is installed, a Qt clipboard built on first use.
 */
#include "system/Clipboard.h"

#include "system/QtClipboard.h"

namespace {

IClipboardBytes *gClipboard = nullptr;

} // namespace

IClipboardBytes *ClipboardBytes()
{
    static TQtClipboard qtClipboard;
    return gClipboard ? gClipboard : &qtClipboard;
}

void SetClipboardBytes(IClipboardBytes *clipboard)
{
    gClipboard = clipboard;
}
