#pragma once
// Every key the engine reads, with the values it takes, in one table: the composition settings
// file's [init] and cell sections, the tagged-text header and the capture document. The checker
// reports a key that is not here as unknown (information) and a value outside its rule as out of
// range.

#include <QString>
#include <QStringView>

#include <climits>
#include <optional>

enum class TSectionKind { CompositionInit, CompositionCell, TextHeader, Capture };

enum class TValueType {
    Integer, // an INI integer (settings, captures) or a lenient number (text header) within Min..Max
    Boolean, // an integer: 0 false, anything else true
    Colour,  // a number as 0xRRGGBB or a colour name
    List,    // Count numbers cut at commas
    Text,    // any text
};

struct TKeyRule {
    QStringView Name; // as the writer spells it; matched without regard to Latin case
    TValueType Type = TValueType::Integer;
    int Min = INT_MIN;
    int Max = INT_MAX;
    int Count = 0; // numbers of a list
};

// The rule of a key in a section of that kind, or nullptr for a key the engine does not read.
const TKeyRule *FindKeyRule(TSectionKind kind, QStringView key);

// Why `value` does not suit the rule (Japanese, for authors), or nullopt when it does.
std::optional<QString> CheckValue(TSectionKind kind, const TKeyRule &rule, QStringView value);
