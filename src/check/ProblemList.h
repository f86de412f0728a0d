#pragma once
// The problems of one file as they are found: each told once (a file naming the same missing
// picture from nested levels says it once), and at most MaxPerKind of a kind, then one line saying
// how many more there were (a huge damaged file must not make a huge report).

#include "check/CheckReport.h"

#include <QSet>

class TProblemList {
public:
    static constexpr int MaxPerKind = 50;

    void Add(TProblem problem);
    void Add(TProblemKind kind, const QString &message)
    {
        TProblem problem;
        problem.Kind = kind;
        problem.Message = message;
        Add(std::move(problem));
    }
    bool Contains(TProblemKind kind) const { return FCounts[static_cast<std::size_t>(kind)] > 0; }
    bool ContainsMessage(const QString &message) const;
    QList<TProblem> Take();

private:
    QList<TProblem> FProblems;
    QSet<QString> FSeen;
    std::array<int, ProblemKindCount> FCounts{};
};
