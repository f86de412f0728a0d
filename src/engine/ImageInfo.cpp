/*
 * Copies cell settings between objects and ends an object once its last holder lets go.
 */
#include "engine/ImageInfo.h"

void TImageInfo::Assign(const TImageInfo &source)
{
    if (&source == this)
        return;
    NoiseType = source.NoiseType;
    DirType = source.DirType;
    Filter = source.Filter;
    ColorExchange = source.ColorExchange;
    Mask = source.Mask;
    ColorMap = source.ColorMap;
    Turn = source.Turn;
    NoisePoint = source.NoisePoint;
    Flip = source.Flip;
    Mirror = source.Mirror;
    ClipValid = source.ClipValid;
    Color = source.Color;
    Layout = source.Layout;
    Clip = source.Clip;
    FileName = source.FileName;
    SectionName = source.SectionName;
    FlagName = source.FlagName;
}

void TImageInfo::Release()
{
    // A positive RefCount means holders beyond the caller remain, so this call only drops one
    // count.
    if (RefCount > 0) {
        --RefCount;
        return;
    }
    // Reached only at RefCount 0, by the last holder; nothing may touch the object after this.
    delete this;
}
