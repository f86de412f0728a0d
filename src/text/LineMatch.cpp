#include "text/LineMatch.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Above this many cells the table would cost too much memory; 4M cells is 8 MB.
constexpr qsizetype kMaxTableCells = qsizetype(4) * 1024 * 1024;

// Each line as a small number, equal lines alike, so that the table compares integers.
void Number(const QStringList &original, const QStringList &edited, std::vector<int> &a, std::vector<int> &b)
{
    QHash<QString, int> ids;
    const auto id = [&ids](const QString &line) {
        const auto it = ids.constFind(line);
        return it != ids.constEnd() ? *it : *ids.insert(line, int(ids.size()));
    };
    a.reserve(original.size());
    for (const QString &line : original)
        a.push_back(id(line));
    b.reserve(edited.size());
    for (const QString &line : edited)
        b.push_back(id(line));
}

// Longest common subsequence of a[a0, a1) and b[b0, b1) by the suffix table.
void MatchTable(const std::vector<int> &a, const std::vector<int> &b, qsizetype a0, qsizetype a1, qsizetype b0,
                qsizetype b1, QList<qsizetype> &match)
{
    const qsizetype n = a1 - a0;
    const qsizetype m = b1 - b0;
    // Lengths stay below 2^16: n * m is capped, so the shorter side is at most 2048.
    std::vector<std::uint16_t> table(static_cast<std::size_t>((n + 1) * (m + 1)), 0);
    const auto at = [m, &table](qsizetype i, qsizetype j) -> std::uint16_t & {
        return table[static_cast<std::size_t>(i * (m + 1) + j)];
    };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) =
                a[a0 + i] == b[b0 + j] ? std::uint16_t(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        if (a[a0 + i] == b[b0 + j]) {
            match[b0 + j] = a0 + i;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

// Lines that occur once in each range, paired, and of those pairs the longest run rising on both
// sides (its order in `b` is rising by construction; the longest rising run of `a` positions is
// found by patience sorting).
std::vector<std::pair<qsizetype, qsizetype>> UniqueAnchors(const std::vector<int> &a, const std::vector<int> &b,
                                                           qsizetype a0, qsizetype a1, qsizetype b0, qsizetype b1)
{
    struct TSeen {
        qsizetype CountA = 0;
        qsizetype CountB = 0;
        qsizetype PosA = 0;
    };
    QHash<int, TSeen> seen;
    for (qsizetype i = a0; i < a1; ++i) {
        TSeen &s = seen[a[i]];
        ++s.CountA;
        s.PosA = i;
    }
    for (qsizetype j = b0; j < b1; ++j)
        ++seen[b[j]].CountB;
    std::vector<std::pair<qsizetype, qsizetype>> pairs; // (a position, b position), rising in b
    for (qsizetype j = b0; j < b1; ++j) {
        const TSeen &s = seen[b[j]];
        if (s.CountA == 1 && s.CountB == 1)
            pairs.emplace_back(s.PosA, j);
    }
    std::vector<qsizetype> tails; // index into pairs of the smallest end of a run of each length
    std::vector<qsizetype> previous(pairs.size(), -1);
    for (qsizetype k = 0; k < qsizetype(pairs.size()); ++k) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), pairs[k].first,
                                         [&pairs](qsizetype t, qsizetype posA) { return pairs[t].first < posA; });
        if (at != tails.begin())
            previous[k] = *(at - 1);
        if (at == tails.end())
            tails.push_back(k);
        else
            *at = k;
    }
    std::vector<std::pair<qsizetype, qsizetype>> run;
    for (qsizetype k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[k])
        run.push_back(pairs[k]);
    std::reverse(run.begin(), run.end());
    return run;
}

void MatchRange(const std::vector<int> &a, const std::vector<int> &b, qsizetype a0, qsizetype a1, qsizetype b0,
                qsizetype b1, QList<qsizetype> &match)
{
    for (; a0 < a1 && b0 < b1 && a[a0] == b[b0]; ++a0, ++b0)
        match[b0] = a0;
    for (; a1 > a0 && b1 > b0 && a[a1 - 1] == b[b1 - 1]; --a1, --b1)
        match[b1 - 1] = a1 - 1;
    if (a0 == a1 || b0 == b1)
        return;
    if ((a1 - a0 + 1) * (b1 - b0 + 1) <= kMaxTableCells) {
        MatchTable(a, b, a0, a1, b0, b1, match);
        return;
    }
    // Too large for the table: split at the lines that occur once on each side and match the
    // pieces between them. Without such lines the rest stays unmatched (written anew).
    const std::vector<std::pair<qsizetype, qsizetype>> anchors = UniqueAnchors(a, b, a0, a1, b0, b1);
    if (anchors.empty())
        return;
    for (const auto &[anchorA, anchorB] : anchors) {
        MatchRange(a, b, a0, anchorA, b0, anchorB, match);
        match[anchorB] = anchorA;
        a0 = anchorA + 1;
        b0 = anchorB + 1;
    }
    MatchRange(a, b, a0, a1, b0, b1, match);
}

} // namespace

QList<qsizetype> MatchLines(const QStringList &original, const QStringList &edited)
{
    QList<qsizetype> match(edited.size(), -1);
    std::vector<int> a;
    std::vector<int> b;
    Number(original, edited, a, b);
    MatchRange(a, b, 0, qsizetype(a.size()), 0, qsizetype(b.size()), match);
    return match;
}
