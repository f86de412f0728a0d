#pragma once
// Writes files in the layout of the engine's Summary.wsm as far as the summary reader steps
// through it, for tests and the demo scenario. The parts the reader skips carry plausible values;
// every string is CP932 with a 0 byte, its length counting that byte.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

struct TSummaryEntry {
    QString Name;
    std::uint32_t Value = 0;
    std::array<QString, 10> Texts;
};

struct TSummaryFlag {
    QString Name;
    std::uint8_t Value = 0;
    std::array<QString, 2> Texts;
};

struct TSummaryContent {
    std::array<QString, 5> HeaderTexts;
    std::array<std::uint32_t, 2> HeaderValues{};
    std::vector<TSummaryEntry> Entries;
    std::vector<TSummaryFlag> Flags;
};

// A scenario's summary with the given flag names and made-up surroundings.
TSummaryContent PlausibleSummary(const QStringList &flagNames);

// The file's bytes; every text must be representable in CP932.
QByteArray SummaryBytes(const TSummaryContent &content);

bool WriteSummary(const QString &nativePath, const TSummaryContent &content);
