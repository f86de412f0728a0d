// Every form of the row kernels (scalar, SSE2, AVX2 where the processor has them) against the byte
// formulas, including the tails that do not fill a vector.

#include "pixels/PixelRows.h"
#include "support/SimdLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::uint32_t Byte(std::uint32_t pixel, int lane)
{
    return (pixel >> (8 * lane)) & 0xFFu;
}

std::uint32_t Pack(const std::uint32_t (&bytes)[4])
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
}

// (x * wx + y * wy) shr 8 for each byte, written straight from the formula.
std::uint32_t Weighted(std::uint32_t x, std::uint32_t y, std::uint32_t wx, std::uint32_t wy)
{
    std::uint32_t out[4];
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = (Byte(x, lane) * wx + Byte(y, lane) * wy) >> 8;
    return Pack(out);
}

// Every pair of byte values in every lane: pixel k of x and y carry (k & 255, k >> 8) in various
// lanes. The count leaves a tail after the vector loops.
struct TAllPairs {
    static constexpr int kCount = 65536 - 3;
    std::vector<std::uint32_t> X, Y;
    TAllPairs() : X(kCount), Y(kCount)
    {
        for (std::uint32_t k = 0; k < kCount; ++k) {
            const std::uint32_t lo = k & 0xFF, hi = k >> 8;
            X[k] = lo | hi << 8 | (255 - lo) << 16 | (hi ^ 0x5A) << 24;
            Y[k] = hi | lo << 8 | (255 - hi) << 16 | (lo ^ 0xA5) << 24;
        }
    }
};

TEST(PixelRowsTest, WeightRowMatchesTheFormulaForEveryBytePair)
{
    const TAllPairs data;
    // Blend weights (a, 256 - a) and smooth-kernel weights (255 - f, f).
    const std::pair<int, int> weights[] = {{0, 256}, {1, 255}, {127, 129}, {128, 128}, {255, 1},
                                           {255, 0}, {254, 1}, {127, 128}, {0, 255}};
    ForEachSimdLevel([&] {
        std::vector<std::uint32_t> out(TAllPairs::kCount);
        for (const auto &[wx, wy] : weights) {
            WeightRow(data.X.data(), data.Y.data(), out.data(), TAllPairs::kCount, wx, wy);
            for (int k = 0; k < TAllPairs::kCount; ++k)
                ASSERT_EQ(out[k], Weighted(data.X[k], data.Y[k], wx, wy)) << "k " << k << " wx " << wx;
        }
    });
}

TEST(PixelRowsTest, WeightRowExceptKeepsPixelsWhoseColourBytesMatchTheKey)
{
    const std::uint32_t key = 0x00123456;
    std::vector<std::uint32_t> x(21), y(21);
    for (std::uint32_t i = 0; i < x.size(); ++i) {
        // Every third pixel carries the key's colour bytes under a varying fourth byte.
        x[i] = i % 3 == 0 ? (key | (i << 24)) : 0x01020304u * (i + 1);
        y[i] = 0x80808080u + i;
    }
    ForEachSimdLevel([&] {
        std::vector<std::uint32_t> out = y;
        WeightRowExcept(x.data(), out.data(), static_cast<int>(out.size()), 200, 56, key | 0xFF000000u);
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], i % 3 == 0 ? y[i] : Weighted(x[i], y[i], 200, 56)) << i;
    });
}

// Index tables as the scaling kernels make them (never decreasing, eight neighbours within 16
// pixels or spread wider, halving, running up to the row's end) and an unordered one.
std::vector<std::vector<std::int32_t>> IndexTables(int rowWidth, int count)
{
    std::vector<std::vector<std::int32_t>> tables(5, std::vector<std::int32_t>(count));
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        tables[0][i] = std::min(i * 3 / 2, rowWidth - 1);
        tables[1][i] = std::min(i * 5 / 2, rowWidth - 1);
        tables[2][i] = i / 3;
        tables[3][i] = static_cast<std::int32_t>(random() % rowWidth);
        tables[4][i] = std::min(2 * i, rowWidth - 1);
    }
    return tables;
}

TEST(PixelRowsTest, InterpolateRowWeighsLeftAndRightNeighbours)
{
    std::mt19937 random(11);
    const int rowWidth = 45, count = 37;
    std::vector<std::uint32_t> row(rowWidth);
    for (auto &p : row)
        p = static_cast<std::uint32_t>(random());
    std::vector<std::uint32_t> fraction(count);
    for (int i = 0; i < count; ++i)
        fraction[i] = (i == 0 ? 0u : i == 1 ? 255u : random() % 256) * 0x01010101u;
    for (const auto &left : IndexTables(rowWidth, count)) {
        std::vector<std::int32_t> right(count);
        for (int i = 0; i < count; ++i)
            right[i] = std::min(left[i] + 1, rowWidth - 1);
        ForEachSimdLevel([&] {
            std::vector<std::uint32_t> out(count);
            InterpolateRow(row.data(), rowWidth, left.data(), right.data(), fraction.data(), out.data(), count);
            for (int i = 0; i < count; ++i) {
                const std::uint32_t f = fraction[i] & 0xFF;
                ASSERT_EQ(out[i], Weighted(row[left[i]], row[right[i]], 255 - f, f)) << i;
            }
        });
    }
}

TEST(PixelRowsTest, GatherRowPicksByIndex)
{
    const int rowWidth = 45, count = 37;
    std::vector<std::uint32_t> row(rowWidth);
    for (int i = 0; i < rowWidth; ++i)
        row[i] = 0x01000000u * i + 0x00ABCDEFu;
    for (const auto &index : IndexTables(rowWidth, count))
        ForEachSimdLevel([&] {
            std::vector<std::uint32_t> out(count);
            GatherRow(row.data(), rowWidth, index.data(), out.data(), count);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(out[i], row[index[i]]) << i;
        });
}

TEST(PixelRowsTest, CopyAndLogicKernels)
{
    const int count = 19;
    std::vector<std::uint32_t> src(count), dst(count);
    for (int i = 0; i < count; ++i) {
        src[i] = 0x11335577u * (i + 3);
        dst[i] = 0xF0F00FF0u ^ (i * 0x01010101u);
    }
    src[4] = 0xAB00FF00; // colour bytes of the key 0x0000FF00, fourth byte differs
    src[11] = 0x0000FF00;
    const std::uint32_t key = 0x0000FF00;
    ForEachSimdLevel([&] {
        std::vector<std::uint32_t> out = dst;
        AndRow(src.data(), out.data(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], dst[i] & src[i]);
        out = dst;
        OrRow(src.data(), out.data(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], dst[i] | src[i]);
        out = dst;
        KeyedCopyRow(src.data(), out.data(), count, key);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], (i == 4 || i == 11) ? dst[i] : src[i]) << i;
        const std::uint32_t background = 0x0F1E2D3C;
        out = dst;
        KeyedAndRow(src.data(), out.data(), count, key, background);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], dst[i] & ((i == 4 || i == 11) ? background : src[i])) << i;
        out = dst;
        KeyedOrRow(src.data(), out.data(), count, key, background);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], dst[i] | ((i == 4 || i == 11) ? background : src[i])) << i;
        out = src;
        MaskRow(out.data(), out.data(), count, key);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i], (i == 4 || i == 11) ? 0x00FFFFFFu : 0u) << i;
    });
}

} // namespace
