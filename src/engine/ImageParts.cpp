/*
 * Packs a part's placement into a TCellLayout, taking Transparent from its picture rather than
 * from a field.
 */
#include "engine/ImageParts.h"

TCellLayout TImageParts::GetLayout() const
{
    TCellLayout layout;
    layout.X = X;
    layout.Y = Y;
    layout.Height = Height;
    layout.Width = Width;
    layout.Alpha = Alpha;
    layout.PaintMode = PaintMode;
    layout.Transparent = Bitmap.Transparent();
    return layout;
}
