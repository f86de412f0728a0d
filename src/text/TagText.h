#pragma once
// TTagText carries the lenient value readers every file format of the system goes through, and
// path resolution by dirtype. All of them are class-level: no instance, no state, no errors (a text
// that cannot be read gives the caller's default).

#include "platform/Color.h"
#include "text/DirInf.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

class TTagText {
public:
    // Skips anything before the number; "#" or "$" start hexadecimal, the last "+" or "-" before the
    // number gives the sign; what follows the number is ignored. Unreadable or out of range: default.
    static std::int32_t ParseNumber(QStringView text, std::int32_t defaultValue);

    // A number read as 0xRRGGBB and turned into a colour reference, or one of the fifteen colour
    // names; otherwise the default. A number that reads as -1 is not a colour.
    static TColorRef ParseColor(QStringView text, TColorRef defaultValue);

    // Swaps the red and blue bytes and clears the high byte; its own inverse.
    static constexpr std::int32_t RgbToColorRef(std::int32_t value)
    {
        const auto v = static_cast<std::uint32_t>(value);
        return static_cast<std::int32_t>(((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu));
    }

    // Exactly `count` numbers cut at commas; missing ones take the default. A count of 0 (or less)
    // leaves `values` untouched.
    static void ParseNumberList(QStringView text, int count, std::int32_t defaultValue, QList<std::int32_t> &values);
    static QList<std::int32_t> ParseNumberList(QStringView text, int count, std::int32_t defaultValue);

    // Builds the full path of a named file by its dirtype (pure string concatenation).
    static QString ResolvePath(const TDirInf &request);
};
