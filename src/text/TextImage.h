#pragma once
// The composer's entry point to tagged text: a ".scrb" or ".txt" cell file drawn into a cell
// picture.

#include "pixels/Bitmap.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class TTextImage {
public:
    // Tagged-text documents are a few kilobytes; anything far larger is not one.
    static constexpr qint64 MaxTextFileBytes = qint64(4) * 1024 * 1024;

    // Reads the document and draws it into `bitmap` (reused and resized). True when the picture was
    // made; after an error a message box with the reason is shown, `error` (if given) set to it and
    // false returned, the bitmap keeping what was drawn so far. A document whose header never
    // reaches its body gives a 0 x 0 picture.
    static bool RenderFile(const QString &fileName, TBitmap &bitmap, QString *error = nullptr);
    // The same for a document already read. `admit`, when set, is asked with the drawing size in
    // pixels before anything is sized, filled or drawn; its false gives false at once, with no
    // message, no `error` and the bitmap untouched.
    static bool Render(const QByteArray &bytes, TBitmap &bitmap, const std::function<bool(std::int64_t)> &admit,
                       QString *error = nullptr);
};
