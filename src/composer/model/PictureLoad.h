#pragma once
// The pictures of one open, merge or paste, loaded under one budget: the renderer's work limits
// count every picture and every plain-colour stand-in against one total, a picture file named by
// many parts (under any spelling) is decoded once and its pixels shared by all of them, and what the
// limits refused is tallied so that the author is told once, when the load ends.

#include "engine/EDDirector.h"
#include "pixels/Color.h"

#include <QString>

#include <memory>

class TPictureLoad {
public:
    explicit TPictureLoad(TImageDirector &director);
    // With an editing director of its own, its work limited to `pixelLimit` pixels (a paste).
    TPictureLoad(const QString &exeDir, std::int64_t pixelLimit);
    TPictureLoad(const TPictureLoad &) = delete;
    TPictureLoad &operator=(const TPictureLoad &) = delete;

    // Loads `path` against `baseDir`; false when it is missing, cannot be read or was refused.
    bool Load(const QString &baseDir, const QString &path, TBitmap &bitmap, int depth);
    // A stand-in of width x height filled with `color`; false, with `bitmap` empty, when a side is
    // above what any picture may have or the limits refuse it.
    bool Fill(int width, int height, TColorRef color, TBitmap &bitmap);
    // Ends one part (or, with `background`, the background), tallying what was refused for it.
    void Done(bool background = false);

    // Parts whose own picture was refused (they have none, or a plain-colour stand-in), and parts
    // whose picture was drawn without what was refused inside it (a nested composition).
    int RefusedParts() const { return FRefusedParts; }
    int ShortParts() const { return FShortParts; }
    bool BackgroundRefused() const { return FBackgroundRefused; }
    // The one message of the load, empty when nothing was refused; `verb` ends its sentences
    // ("読み込みました", "貼り付けました").
    QString Notice(const QString &verb) const;
    // The line that says how much one load may hold.
    static QString LimitNote(std::int64_t pixels);

private:
    static std::unique_ptr<TEDDirector> OwnDirector(const QString &exeDir, std::int64_t pixelLimit);

    std::unique_ptr<TEDDirector> FOwnDirector;
    TImageDirector::TWorkScope FScope;
    std::int64_t FLimit;
    bool FRefused = false; // of the part in progress
    bool FShort = false;
    int FRefusedParts = 0;
    int FShortParts = 0;
    bool FBackgroundRefused = false;
};
