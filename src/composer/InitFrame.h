#pragma once
// Decoration frame: the controls of the pixel effects of a whole picture or of a part.

#include "engine/ImageInfo.h"

#include <QWidget>

#include <functional>

class TinitFrame : public QWidget {
public:
    explicit TinitFrame(QWidget *parent = nullptr);

    // New settings with the effect fields shown (the caller holds them).
    TImageInfo *getImageInfo() const;
    // Shows the effect fields of `info` without firing the event; consumes one hold.
    void setImageInfo(TImageInfo *info);
    void reset();

    // Fired with new settings after a change; the receiver releases them.
    std::function<void(TImageInfo *)> NotifyArrangeEvent;
    bool FUpdating = false;

private:
    TImageInfoPtr FEffects;
};
