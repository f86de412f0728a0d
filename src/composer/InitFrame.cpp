/*
 * Holds the frame's effect settings in FEffects: getImageInfo hands out a new copy the caller must
 * release, setImageInfo copies and releases its argument, and reset restores fresh settings.
 */
#include "composer/InitFrame.h"

TinitFrame::TinitFrame(QWidget *parent) : QWidget(parent), FEffects(TImageInfo::Create())
{
}

TImageInfo *TinitFrame::getImageInfo() const
{
    TImageInfo *info = TImageInfo::Create();
    info->Assign(*FEffects);
    return info;
}

void TinitFrame::setImageInfo(TImageInfo *info)
{
    FEffects->Assign(*info);
    info->Release();
}

void TinitFrame::reset()
{
    FEffects.reset(TImageInfo::Create());
}
