// The 3 x 3 convolutions and the emboss, checked against their definitions evaluated pixel by
// pixel on pictures of many shapes (edges, the four-pixel blocks and the tails all included).

#include "EffectsTestSupport.h"
#include "effects/Effects.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct TKernel {
    int Weights[9]; // row above, same row, row below; each from left to right
    int Divisor;
    int Bias;
};

const TKernel kKernels[6] = {
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0},      {{-1, -1, -1, -1, 24, -1, -1, -1, -1}, 16, 0},
    {{1, 3, 1, 3, 5, 3, 1, 3, 1}, 16, 0},     {{-1, -1, -1, 0, 1, 0, 1, 1, 1}, 1, 0},
    {{-1, -2, -1, 0, 0, 0, 1, 2, 1}, 1, 128}, {{1, 1, 1, 1, -15, 1, 1, 1, 1}, 1, 0},
};

// The kernel applied by its definition: neighbours outside the picture are the nearest pixel
// inside, the sum is divided truncating toward zero, the bias added and the result clamped.
std::vector<std::uint32_t> Convolved(const TBitmap &source, const TKernel &kernel)
{
    const int w = source.Width(), h = source.Height();
    std::vector<std::uint32_t> out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int channels[3];
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int k = 0; k < 9; ++k) {
                    const int nx = std::clamp(x + k % 3 - 1, 0, w - 1);
                    const int ny = std::clamp(y + k / 3 - 1, 0, h - 1);
                    sum += kernel.Weights[k] * Channel(source.ScanLine(ny)[nx], c);
                }
                channels[c] = Clamp255(sum / kernel.Divisor + kernel.Bias);
            }
            out.push_back(Rgb(channels[2], channels[1], channels[0]));
        }
    }
    return out;
}

std::vector<std::uint32_t> Embossed(const TBitmap &source)
{
    const int w = source.Width(), h = source.Height();
    auto mean = [](std::uint32_t p) { return (Channel(p, 0) + Channel(p, 1) + Channel(p, 2)) / 3; };
    std::vector<std::uint32_t> out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t n = source.ScanLine(std::min(y + 1, h - 1))[std::min(x + 1, w - 1)];
            const int v = Clamp255(mean(n) - mean(source.ScanLine(y)[x]) + 128);
            out.push_back(Rgb(v, v, v));
        }
    }
    return out;
}

std::vector<std::uint32_t> ColourBytes(const TBitmap &bitmap)
{
    std::vector<std::uint32_t> pixels = PixelsOf(bitmap);
    for (std::uint32_t &p : pixels)
        p &= 0xFFFFFFu;
    return pixels;
}

// Random bytes reach the clamps of every kernel; a black-and-white checkerboard drives the sums
// to their extremes.
std::vector<TBitmap> Sources(int w, int h)
{
    std::vector<TBitmap> sources;
    sources.push_back(FilledPicture(w, h, static_cast<std::uint32_t>(w * 31 + h)));
    TBitmap checker(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            checker.ScanLine(y)[x] = ((x + y) & 1) ? 0xFFFFFFFFu : 0u;
    sources.push_back(std::move(checker));
    return sources;
}

const int kShapes[][2] = {{1, 1}, {1, 4}, {2, 2}, {3, 1}, {4, 3}, {5, 5}, {8, 2}, {9, 4}, {13, 6}, {17, 2}, {35, 3}};

} // namespace

TEST(Convolution, EveryKernelMatchesItsDefinitionOnEveryShape)
{
    ForEachSimdLevel([] {
        for (int kind = 1; kind <= 6; ++kind) {
            for (const auto &shape : kShapes) {
                for (const TBitmap &source : Sources(shape[0], shape[1])) {
                    TBitmap bitmap = source;
                    EffectCustom(bitmap, kind);
                    ASSERT_EQ(bitmap.Width(), shape[0]);
                    ASSERT_EQ(bitmap.Height(), shape[1]);
                    EXPECT_EQ(ColourBytes(bitmap), Convolved(source, kKernels[kind - 1]))
                        << "kind " << kind << " on " << shape[0] << " x " << shape[1];
                }
            }
        }
    });
}

TEST(Convolution, UniformPicturesShowEachKernelsWeightSum)
{
    // Weight sums 9/9, 16/16, 21/16, 1, 0 + 128 and -7 (clamped to 0) on a uniform 100.
    const int expected[6] = {100, 100, 131, 100, 128, 0};
    for (int kind = 1; kind <= 6; ++kind) {
        TBitmap bitmap = PictureOf(6, 5, std::vector<std::uint32_t>(30, Rgb(100, 100, 100)));
        EffectCustom(bitmap, kind);
        for (std::uint32_t p : PixelsOf(bitmap))
            EXPECT_EQ(p & 0xFFFFFFu, Rgb(expected[kind - 1], expected[kind - 1], expected[kind - 1])) << kind;
    }
}

TEST(Convolution, OnePixelBlurKeepsThePixelAndOtherKindsChangeNothing)
{
    TBitmap one = PictureOf(1, 1, {Rgb(7, 130, 251)});
    EffectCustom(one, 1);
    EXPECT_EQ(one.ScanLine(0)[0] & 0xFFFFFFu, Rgb(7, 130, 251));
    for (int kind : {0, 7, -3}) {
        TBitmap bitmap = FilledPicture(5, 4);
        const std::vector<std::uint32_t> before = PixelsOf(bitmap);
        EffectCustom(bitmap, kind);
        EXPECT_EQ(PixelsOf(bitmap), before) << kind;
    }
}

TEST(Emboss, MatchesItsDefinitionOnEveryShape)
{
    ForEachSimdLevel([] {
        for (const auto &shape : kShapes) {
            for (const TBitmap &source : Sources(shape[0], shape[1])) {
                TBitmap bitmap = source;
                EffectEmboss(bitmap);
                EXPECT_EQ(ColourBytes(bitmap), Embossed(source)) << shape[0] << " x " << shape[1];
            }
        }
    });
}

TEST(Emboss, BlackBesideWhiteSaturates)
{
    const std::uint32_t black = Rgb(0, 0, 0), white = Rgb(255, 255, 255), grey = Rgb(90, 90, 90);
    // (0, 0) is black and its lower-right neighbour white: 255 - 0 + 128 is limited to 255.
    TBitmap rising = PictureOf(2, 2, {black, grey, grey, white});
    EffectEmboss(rising);
    EXPECT_EQ(rising.ScanLine(0)[0] & 0xFFFFFFu, white);
    // (1, 0) is white in the last column, so its neighbour is (1, 1), black: 0 - 255 + 128 gives 0.
    TBitmap falling = PictureOf(2, 2, {grey, white, grey, black});
    EffectEmboss(falling);
    EXPECT_EQ(falling.ScanLine(0)[1] & 0xFFFFFFu, black);
}
