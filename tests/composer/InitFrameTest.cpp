// The decoration panel: one notice per change the author makes, none from showing settings, one
// from "リセット", and the amount kept within its range.

#include "composer/widgets/InitFrame.h"

#include "engine/ImageInfo.h"
#include "support/Child.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Value snapshot of the nine decoration fields. The defaulted operator== lets one EXPECT_EQ check
// all nine fields together.
struct TEffects {
    int NoiseType, NoisePoint, Filter, Mask, ColorMap, ColorExchange, Turn;
    bool Flip, Mirror;
    bool operator==(const TEffects &) const = default;
};

// The brace order must follow TEffects' member order. Most members are int, so a swapped pair
// would still compile and go unnoticed.
TEffects EffectsOf(const TImageInfo &info)
{
    return {info.NoiseType,     info.NoisePoint, info.Filter, info.Mask,  info.ColorMap,
            info.ColorExchange, info.Turn,       info.Flip,   info.Mirror};
}

// Reads what the panel currently displays by asking it to build an image info. Only the copied
// snapshot leaves this function.
TEffects Shown(const TinitFrame &frame)
{
    const TImageInfoPtr info(frame.getImageInfo());
    return EffectsOf(*info);
}

// Keeps what each signal carried.
struct TNotices {
    // The frame is the connection's context object, so the lambda's connection lasts as long as
    // the frame. Each test declares its TNotices in the same scope as the frame it watches.
    explicit TNotices(TinitFrame &frame)
    {
        QObject::connect(&frame, &TinitFrame::effectsEdited, &frame,
                         [this](const TImageInfo &info) { Got.push_back(EffectsOf(info)); });
    }
    // One entry per effectsEdited emission, kept in arrival order. Tests compare its size to prove
    // a change notifies exactly once, and clear it between phases.
    std::vector<TEffects> Got;
};

// Builds a new info from the three given values and fixed non-zero values for the other effects,
// leaving Mirror unset. A reset or a shown-settings check can then tell each field apart from the
// cleared state.
TImageInfo *Settings(int noiseType, int noisePoint, int filter)
{
    TImageInfo *info = TImageInfo::Create();
    info->NoiseType = static_cast<std::uint8_t>(noiseType);
    // The cast keeps out-of-range amounts such as 300 or -700, which fit in int16_t, so the panel
    // receives them unclamped.
    info->NoisePoint = static_cast<std::int16_t>(noisePoint);
    info->Filter = static_cast<std::uint8_t>(filter);
    info->Mask = 3;
    info->ColorMap = 15;
    info->ColorExchange = 5;
    info->Turn = 2;
    info->Flip = true;
    return info;
}

// Each list must be read-only, have exactly the given number of items, and have every item text
// begin with its own index and a dot, so item 3 must start with "3.".
TEST(InitFrame, ListsAreNumberedByTheirIndexAndCannotBeTyped)
{
    TinitFrame frame;
    // Each entry pairs a list with its expected item count. ASSERT_EQ on the count stops the loop
    // for that list before itemText could be asked for an index that does not exist.
    const std::pair<QComboBox *, int> lists[] = {
        {Child<QComboBox>(frame, "RGBComboBox"), 6},       {Child<QComboBox>(frame, "FilterComboBox"), 11},
        {Child<QComboBox>(frame, "ColorMapComboBox"), 16}, {Child<QComboBox>(frame, "MaskComboBox"), 4},
        {Child<QComboBox>(frame, "turnComboBox"), 3},      {Child<QComboBox>(frame, "noiseBox"), 6}};
    for (const auto &[box, count] : lists) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->isEditable());
        ASSERT_EQ(box->count(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(box->itemText(i).startsWith(QString::number(i) + u'.')) << box->itemText(i).toStdString();
    }
    EXPECT_EQ(Child<QComboBox>(frame, "ColorMapComboBox")->itemText(15), u"15.ダークスカイ"_s);
    // A fresh panel shows every effect cleared: all numbers are 0 and both boxes are unticked.
    EXPECT_EQ(Shown(frame), (TEffects{0, 0, 0, 0, 0, 0, 0, false, false}));
}

TEST(InitFrame, EachChangeByTheAuthorNotifiesOnceWithWhatIsShown)
{
    TinitFrame frame;
    // The panel is shown so its widgets can take focus and receive the key events that follow.
    frame.show();
    TNotices notices(frame);

    Child<QComboBox>(frame, "noiseBox")->setFocus();
    // Each Down key on the focused, non-editable list moves one item, so three presses go from 0
    // to 3 with one notice each.
    QTest::keyClick(Child<QComboBox>(frame, "noiseBox"), Qt::Key_Down);
    QTest::keyClick(Child<QComboBox>(frame, "noiseBox"), Qt::Key_Down);
    QTest::keyClick(Child<QComboBox>(frame, "noiseBox"), Qt::Key_Down);
    ASSERT_EQ(notices.Got.size(), 3u);
    EXPECT_EQ(Child<QComboBox>(frame, "noiseBox")->currentText(), u"3.ノイズ"_s);
    EXPECT_EQ(notices.Got.back().NoiseType, 3);

    // Each keystroke in the amount notifies with the amount then shown; 300 is out of range and the
    // third digit is refused.
    notices.Got.clear();
    Child<QSpinBox>(frame, "Edit1")->setFocus();
    Child<QSpinBox>(frame, "Edit1")->selectAll();
    QTest::keyClicks(Child<QSpinBox>(frame, "Edit1"), u"300"_s);
    ASSERT_EQ(notices.Got.size(), 2u);
    EXPECT_EQ(notices.Got[0].NoisePoint, 3);
    EXPECT_EQ(notices.Got[1].NoisePoint, 30);
    EXPECT_EQ(Child<QSpinBox>(frame, "Edit1")->value(), 30);

    // The arrows stop at the ends instead of wrapping, and stopping notifies no one.
    Child<QSpinBox>(frame, "Edit1")->setValue(255);
    notices.Got.clear();
    QTest::keyClick(Child<QSpinBox>(frame, "Edit1"), Qt::Key_Up);
    EXPECT_EQ(Child<QSpinBox>(frame, "Edit1")->value(), 255);
    EXPECT_TRUE(notices.Got.empty());

    // The click uses a fixed point inside the check box, not its centre.
    QTest::mouseClick(Child<QCheckBox>(frame, "MirrorCheckBox"), Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseClick(Child<QCheckBox>(frame, "FlipCheckBox"), Qt::LeftButton, {}, QPoint(6, 8));
    Child<QComboBox>(frame, "FilterComboBox")->setCurrentIndex(10);
    ASSERT_EQ(notices.Got.size(), 3u);
    // The three notices are mirror, flip and filter. The last one carries noise 3 from the keys,
    // amount 255 from setValue, filter 10 and both boxes ticked, while the other effects stay 0.
    EXPECT_EQ(notices.Got.back(), (TEffects{3, 255, 10, 0, 0, 0, 0, true, true}));

    // Owners silence the panel around bulk changes.
    {
        // QSignalBlocker blocks only the frame's own signals. The list still changes, but
        // effectsEdited stays silent until the blocker leaves scope at the closing brace.
        const QSignalBlocker quiet(&frame);
        Child<QComboBox>(frame, "MaskComboBox")->setCurrentIndex(2);
    }
    EXPECT_EQ(notices.Got.size(), 3u);
}

TEST(InitFrame, ShowingSettingsIsQuietClampsAndReleasesTheirHold)
{
    TinitFrame frame;
    TNotices notices(frame);

    TImageInfo *info = Settings(5, 300, 20);
    // The later RefCount check shows that setImageInfo gave up one hold, which leaves the test's
    // Release as the last.
    info->AddRef(); // the test keeps a hold; the panel releases the other
    frame.setImageInfo(info);
    EXPECT_EQ(info->RefCount, 0);
    info->Release();

    EXPECT_TRUE(notices.Got.empty());
    // An amount of 300 is clamped to the upper end, 255. The -700 below is clamped to -255.
    EXPECT_EQ(Child<QSpinBox>(frame, "Edit1")->text(), u"255"_s);
    EXPECT_EQ(Child<QComboBox>(frame, "noiseBox")->currentText(), u"5.モザイク"_s);
    // Filter 20 is not in the list: the panel shows no filter, as the renderer draws none.
    EXPECT_EQ(Shown(frame), (TEffects{5, 255, 0, 3, 15, 5, 2, true, false}));

    // This info is handed over with no extra hold taken by the test.
    frame.setImageInfo(Settings(1, -700, 4));
    EXPECT_EQ(Shown(frame).NoisePoint, -255);
    EXPECT_TRUE(notices.Got.empty());
}

TEST(InitFrame, ResetIsQuietAndTheResetButtonNotifiesOnce)
{
    TinitFrame frame;
    TNotices notices(frame);
    const TEffects cleared{0, 0, 0, 0, 0, 0, 0, false, false};

    frame.setImageInfo(Settings(5, 40, 3));
    // reset() is the call used from code: it clears every field and emits nothing.
    frame.reset();
    EXPECT_TRUE(notices.Got.empty());
    EXPECT_EQ(Child<QComboBox>(frame, "noiseBox")->currentText(), u"0.ノイズなし"_s);
    EXPECT_EQ(Shown(frame), cleared);

    frame.setImageInfo(Settings(2, -9, 7));
    // The button clears many fields but emits effectsEdited only once, carrying the cleared
    // values.
    QTest::mouseClick(Child<QPushButton>(frame, "BitBtn1"), Qt::LeftButton);
    ASSERT_EQ(notices.Got.size(), 1u);
    EXPECT_EQ(notices.Got[0], cleared);

    // Without a receiver a change reaches no one and nothing breaks.
    QObject::disconnect(&frame, &TinitFrame::effectsEdited, nullptr, nullptr);
    QTest::mouseClick(Child<QPushButton>(frame, "BitBtn1"), Qt::LeftButton);
    Child<QComboBox>(frame, "turnComboBox")->setCurrentIndex(1);
    EXPECT_EQ(notices.Got.size(), 1u);
}

} // namespace
