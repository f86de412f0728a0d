#pragma once
// The lenient readers every number, colour and list of numbers the system reads from text goes
// through: settings files, capture documents, tagged-text headers and tags. They keep no state and
// report no error: a text that cannot be read gives the caller's default.

#include "pixels/Color.h"

#include <QList>
#include <QStringView>

#include <cstdint>

// Skips anything before the number; "#" or "$" start hexadecimal, the last "+" or "-" before the
// number gives the sign; what follows the number is ignored. Unreadable or out of range: default.
std::int32_t ParseNumber(QStringView text, std::int32_t defaultValue);

// A number read as 0xRRGGBB and turned into a colour reference, or one of the fifteen colour
// names; otherwise the default. A number that reads as -1 is not a colour.
TColorRef ParseColor(QStringView text, TColorRef defaultValue);

// Swaps the red and blue bytes and clears the high byte; its own inverse.
constexpr std::int32_t RgbToColorRef(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu));
}

// Exactly `count` numbers cut at commas; missing ones take the default. A count of 0 (or less)
// leaves `values` untouched.
void ParseNumberList(QStringView text, int count, std::int32_t defaultValue, QList<std::int32_t> &values);
QList<std::int32_t> ParseNumberList(QStringView text, int count, std::int32_t defaultValue);
