// Effects on empty pictures, and the error boxes of effects that cannot get their scratch picture.

#include "AllocationFailure.h"
#include "EffectsTestSupport.h"
#include "effects/Effects.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Built once on first call and shared by both tests; effects that need extra arguments are wrapped
// in lambdas with fixed values, so every entry is called with the bitmap alone, and the label tags
// any failure message.
const std::vector<std::pair<const char *, std::function<void(TBitmap &)>>> &AllEffects()
{
    static const std::vector<std::pair<const char *, std::function<void(TBitmap &)>>> effects = {
        {"ShiftRGB", [](TBitmap &b) { ShiftRGB(b, 1); }},
        {"EffectCustom", [](TBitmap &b) { EffectCustom(b, 2); }},
        {"EffectMonochrome", EffectMonochrome},
        {"EffectSpread", EffectSpread},
        {"EffectNega", EffectNega},
        {"EffectEmboss", EffectEmboss},
        {"EffectColorMap", [](TBitmap &b) { EffectColorMap(b, 3); }},
        {"EffectLights", [](TBitmap &b) { EffectLights(b, 20); }},
        {"EffectMono", [](TBitmap &b) { EffectMono(b, 100); }},
        {"EffectNoise", [](TBitmap &b) { EffectNoise(b, 20, 2); }},
        {"EffectMosaic", [](TBitmap &b) { EffectMosaic(b, 2); }},
        {"EffectMask", [](TBitmap &b) { EffectMask(b, 3); }},
        {"EffectTurn90", EffectTurn90},
        {"EffectTurn270", EffectTurn270},
        {"EffectMirror", EffectMirror},
        {"EffectFlip", EffectFlip},
    };
    return effects;
}

} // namespace

TEST(EffectErrors, EmptyPicturesStayEmptyWithoutAMessage)
{
    // A single sink spans every effect and every shape, so the one check at the end covers all of
    // these calls.
    TRecordingSink sink;
    for (const auto &[name, effect] : AllEffects()) {
        // Zero width, zero height and both: each effect must keep both dimensions as they were, so
        // a turn given 0 x 5 must still report width 0 and height 5 rather than swapping them.
        for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
            TBitmap bitmap(w, h);
            effect(bitmap);
            EXPECT_EQ(bitmap.Width(), w) << name;
            EXPECT_EQ(bitmap.Height(), h) << name;
        }
    }
    EXPECT_TRUE(sink.Messages.isEmpty()) << sink.Messages.join(QLatin1Char('|')).toStdString();
}

TEST(EffectErrors, NoMemoryShowsTheEffectsBoxAndKeepsThePicture)
{
    // One effect with the exact message text and caption it is expected to show once when it
    // cannot get memory.
    struct Case {
        const char *name;
        std::function<void(TBitmap &)> effect;
        const char16_t *message;
        const char16_t *caption;
    };
    const Case cases[] = {
        {"turn 90", EffectTurn90, u"左ターンエラー", u"EffectTurn90"},
        {"turn 270", EffectTurn270, u"右ターンエラー", u""},
        {"custom", [](TBitmap &b) { EffectCustom(b, 1); }, u"画像処理エラー", u"EffectCustom"},
        {"spread", EffectSpread, u"画像処理エラー", u"spread"},
    };
    for (const Case &c : cases) {
        TRecordingSink sink;
        TBitmap bitmap = FilledPicture(5, 3);
        // Snapshot taken before the failure scope, so the comparison below shows whether any pixel
        // was written.
        const std::vector<std::uint32_t> before = PixelsOf(bitmap);
        {
            // The braces end this object's lifetime before the checks, so the assertions run after
            // it is destroyed.
            TAllocationFailure failure;
            c.effect(bitmap);
        }
        EXPECT_EQ(sink.Messages, QStringList{QString::fromUtf16(c.message)}) << c.name;
        // Each list must hold exactly one entry; for the 270 turn that entry is an empty caption,
        // so a missing caption would fail.
        EXPECT_EQ(sink.Captions, QStringList{QString::fromUtf16(c.caption)}) << c.name;
        // A completed turn would make this 5 x 3 picture 3 pixels wide, so width 5 shows that the
        // turn was abandoned.
        EXPECT_EQ(bitmap.Width(), 5) << c.name;
        EXPECT_EQ(PixelsOf(bitmap), before) << c.name;
    }
}
