/*
 * Gives each problem kind its report name and author label, turns problems and file reports into
 * JSON objects and back, writes them as terminal lines, and totals a run in TCheckSummary. JSON
 * keys are written only when they carry something, and reading treats an absent key as empty or
 * zero. A report read back from its own JSON therefore matches it whenever the omitted fields were
 * empty or zero. Summaries are built by calling Add once per file report, then read through
 * Errors, ToJson or ToText.
 */
#include "check/CheckReport.h"

#include <QJsonArray>

namespace {

// One row per kind: the name used in JSON and text lines, and the label shown to authors.
struct TKindText {
    const char16_t *Name;
    const char16_t *Label;
};

// TextOf and FromJson map between kinds and rows by position, so the rows must stay in the order
// of TProblemKind's enumerators, one row per kind.
constexpr std::array<TKindText, ProblemKindCount> kKinds{{
    {u"missing-file", u"ファイルがない"},
    {u"bad-picture", u"画像が壊れている"},
    {u"too-large", u"大きすぎる"},
    {u"out-of-range", u"値が範囲外"},
    {u"self-reference", u"自分自身を参照"},
    {u"too-deep", u"入れ子が深すぎる"},
    {u"not-cp932", u"CP932 で書けない"},
    {u"unknown-key", u"知らないキー"},
    {u"render-failed", u"描画できない"},
    {u"message", u"メッセージが出る"},
    {u"unreadable", u"読めない"},
}};

// Looks a kind up by its numeric value, so it holds only for the declared enumerators.
const TKindText &TextOf(TProblemKind kind)
{
    return kKinds[static_cast<std::size_t>(kind)];
}

// Leaves the key out entirely for an empty value, which FromJson reads back as an empty string.
void PutIfSet(QJsonObject &object, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        object.insert(key, value);
}

} // namespace

QString KindName(TProblemKind kind)
{
    return QString::fromUtf16(TextOf(kind).Name);
}

QString KindLabel(TProblemKind kind)
{
    return QString::fromUtf16(TextOf(kind).Label);
}

bool IsError(TProblemKind kind)
{
    return kind != TProblemKind::UnknownKey;
}

QJsonObject TProblem::ToJson() const
{
    // Kind, severity and message are always present; severity is derived from the kind and is not
    // read back by FromJson.
    QJsonObject object{{QStringLiteral("kind"), KindName(Kind)},
                       {QStringLiteral("severity"), IsError(Kind) ? QStringLiteral("error") : QStringLiteral("info")},
                       {QStringLiteral("message"), Message}};
    PutIfSet(object, QStringLiteral("section"), Section);
    PutIfSet(object, QStringLiteral("key"), Key);
    PutIfSet(object, QStringLiteral("value"), Value);
    PutIfSet(object, QStringLiteral("tried"), Tried);
    if (Line > 0)
        object.insert(QStringLiteral("line"), Line);
    return object;
}

TProblem TProblem::FromJson(const QJsonObject &object)
{
    TProblem problem;
    const QString name = object.value(QStringLiteral("kind")).toString();
    // Compares the name with every row; an unknown or missing name leaves Kind at its default
    // RenderFailed.
    for (std::size_t i = 0; i < ProblemKindCount; ++i)
        if (name == QString::fromUtf16(kKinds[i].Name))
            problem.Kind = static_cast<TProblemKind>(i);
    problem.Message = object.value(QStringLiteral("message")).toString();
    problem.Section = object.value(QStringLiteral("section")).toString();
    problem.Key = object.value(QStringLiteral("key")).toString();
    problem.Value = object.value(QStringLiteral("value")).toString();
    problem.Tried = object.value(QStringLiteral("tried")).toString();
    problem.Line = object.value(QStringLiteral("line")).toInt();
    return problem;
}

QString FileTypeName(TFileType type)
{
    // Folder breaks out to the shared return, so the function returns a string on every path, even
    // for a value outside the listed enumerators.
    switch (type) {
    case TFileType::Composition:
        return QStringLiteral("composition");
    case TFileType::Text:
        return QStringLiteral("text");
    case TFileType::Capture:
        return QStringLiteral("capture");
    case TFileType::Folder:
        break;
    }
    return QStringLiteral("folder");
}

bool TFileReport::HasErrors() const
{
    for (const TProblem &problem : Problems)
        if (IsError(problem.Kind))
            return true;
    return false;
}

QJsonObject TFileReport::ToJson() const
{
    QJsonArray problems;
    for (const TProblem &problem : Problems)
        problems.append(problem.ToJson());
    QJsonObject object{{QStringLiteral("path"), Path},
                       {QStringLiteral("file"), Native},
                       {QStringLiteral("type"), FileTypeName(Type)},
                       {QStringLiteral("problems"), problems}};
    // The four picture keys go together: with no picture, thumbnail and size are omitted as well
    // and read back as empty and 0.
    if (!Picture.isEmpty()) {
        object.insert(QStringLiteral("picture"), Picture);
        object.insert(QStringLiteral("thumbnail"), Thumbnail);
        object.insert(QStringLiteral("width"), Width);
        object.insert(QStringLiteral("height"), Height);
    }
    return object;
}

TFileReport TFileReport::FromJson(const QJsonObject &object)
{
    TFileReport report;
    report.Path = object.value(QStringLiteral("path")).toString();
    report.Native = object.value(QStringLiteral("file")).toString();
    const QString type = object.value(QStringLiteral("type")).toString();
    // Matches the type name against each enumerator's name; an unrecognised or missing name keeps
    // the default Composition.
    for (const TFileType t : {TFileType::Composition, TFileType::Text, TFileType::Capture, TFileType::Folder})
        if (type == FileTypeName(t))
            report.Type = t;
    const QJsonArray problems = object.value(QStringLiteral("problems")).toArray();
    for (const QJsonValue &problem : problems)
        report.Problems.append(TProblem::FromJson(problem.toObject()));
    report.Picture = object.value(QStringLiteral("picture")).toString();
    report.Thumbnail = object.value(QStringLiteral("thumbnail")).toString();
    report.Width = object.value(QStringLiteral("width")).toInt();
    report.Height = object.value(QStringLiteral("height")).toInt();
    return report;
}

QString TFileReport::ToText() const
{
    QString text;
    // Only problems produce lines, so a report with none gives an empty string; a missing file in
    // a/b.lyr1 gives "a/b.lyr1: missing-file: " followed by the message.
    for (const TProblem &problem : Problems)
        text += Path + QStringLiteral(": ") + KindName(problem.Kind) + QStringLiteral(": ") + problem.Message +
                QLatin1Char('\n');
    return text;
}

void TCheckSummary::Add(const TFileReport &report)
{
    // Folder reports add to the kind counts and to FilesWithErrors but not to Files.
    if (report.Type != TFileType::Folder)
        ++Files;
    // A file counts once here however many errors it has; info-only problems do not make it count.
    if (report.HasErrors())
        ++FilesWithErrors;
    for (const TProblem &problem : report.Problems)
        ++ByKind[static_cast<std::size_t>(problem.Kind)];
}

// Sums only the error kinds, so unknown-key problems show in ByKind but not in the total: 2
// missing-file and 5 unknown-key give 2.
int TCheckSummary::Errors() const
{
    int errors = 0;
    for (std::size_t i = 0; i < ProblemKindCount; ++i)
        if (IsError(static_cast<TProblemKind>(i)))
            errors += ByKind[i];
    return errors;
}

QJsonObject TCheckSummary::ToJson() const
{
    QJsonObject kinds;
    // Kinds with a zero count are left out of byKind.
    for (std::size_t i = 0; i < ProblemKindCount; ++i)
        if (ByKind[i] > 0)
            kinds.insert(KindName(static_cast<TProblemKind>(i)), ByKind[i]);
    // filesWithProblems carries FilesWithErrors and problems carries the error total, so neither
    // counts info-only findings.
    return QJsonObject{{QStringLiteral("files"), Files},
                       {QStringLiteral("filesWithProblems"), FilesWithErrors},
                       {QStringLiteral("problems"), Errors()},
                       {QStringLiteral("byKind"), kinds}};
}

QString TCheckSummary::ToText() const
{
    QString text = QStringLiteral("調べたファイル %1、問題のあるファイル %2、問題 %3 件\n")
                       .arg(Files)
                       .arg(FilesWithErrors)
                       .arg(Errors());
    for (std::size_t i = 0; i < ProblemKindCount; ++i) {
        if (ByKind[i] == 0)
            continue;
        const auto kind = static_cast<TProblemKind>(i);
        // One indented line per kind that occurred: the name padded to 15 characters, the count
        // right-aligned to 6, then the label. Info-only kinds get " 情報のみ" after it. The two-string
        // arg fills %3 and %4 in one call.
        text += QStringLiteral("  %1 %2 (%3)%4\n")
                    .arg(KindName(kind).leftJustified(15))
                    .arg(ByKind[i], 6)
                    .arg(KindLabel(kind), IsError(kind) ? QString() : QStringLiteral(" 情報のみ"));
    }
    return text;
}
