/*
 * Runs the checks that need no rendering: names and bytes against CP932, and keys and values
 * against the key table. It also defines TProblemList. Each check adds TProblems to a
 * TProblemList, which drops a repeat of the same kind and message and stores at most MaxPerKind
 * per kind while still counting the rest. Take appends one count line for each overflowing kind
 * and resets the list for the next file. Composition documents check every section, capture
 * documents accept only shot:init, and the text header is cut from the raw bytes the way the
 * composer reads it.
 */
#include "check/StaticChecks.h"

#include "check/KeyTable.h"
#include "engine/ImageDirector.h"
#include "engine/SettingsKeys.h"
#include "text/TextDocument.h"
#include "textfile/Cp932.h"
#include "textfile/IniDocument.h"
#include "textfile/LatinText.h"
#include "textfile/TextLines.h"

namespace {

const QString kCaptureSection = QStringLiteral("shot:init");

TProblem KeyProblem(TProblemKind kind, const QString &section, const QString &key, const QString &value,
                    const QString &why)
{
    TProblem problem;
    problem.Kind = kind;
    problem.Section = section;
    problem.Key = key;
    problem.Value = value;
    // Unknown keys name only the section and key, and `why` is ignored for them. Other kinds add
    // the value and the reason.
    problem.Message = kind == TProblemKind::UnknownKey
                          ? QStringLiteral("[%1] %2: エンジンが読まないキーです").arg(section, key)
                          : QStringLiteral("[%1] %2=%3: %4").arg(section, key, value, why);
    return problem;
}

void CheckSection(const TIniDocument &doc, const QString &section, TSectionKind kind, TProblemList &problems)
{
    const QStringList keys = doc.Keys(section);
    for (const QString &key : keys) {
        // An unknown key is reported and then skipped, so its value is never range-checked.
        const QString value = doc.ReadString(section, key, QString());
        const TKeyRule *rule = FindKeyRule(kind, key);
        if (!rule) {
            problems.Add(KeyProblem(TProblemKind::UnknownKey, section, key, value, QString()));
            continue;
        }
        if (const std::optional<QString> why = CheckValue(kind, *rule, value))
            problems.Add(KeyProblem(TProblemKind::OutOfRange, section, key, value, *why));
    }
}

} // namespace

void TProblemList::Add(TProblem problem)
{
    // The kind is part of the key, so one message under two kinds counts twice. Line is not part
    // of the key, so identical text on two header lines is told once.
    const QString seen = KindName(problem.Kind) + QLatin1Char('\n') + problem.Message;
    if (FSeen.contains(seen))
        return;
    FSeen.insert(seen);
    // Problems past the cap are counted but not stored. For example, 53 of a kind keeps 50, and
    // Take adds a line for the other 3.
    if (++FCounts[static_cast<std::size_t>(problem.Kind)] <= MaxPerKind)
        FProblems.append(std::move(problem));
}

bool TProblemList::ContainsMessage(const QString &message) const
{
    // This is a substring search over stored problems only, not over those counted past the cap.
    for (const TProblem &problem : FProblems)
        if (problem.Message.contains(message))
            return true;
    return false;
}

QList<TProblem> TProblemList::Take()
{
    for (std::size_t i = 0; i < ProblemKindCount; ++i) {
        if (FCounts[i] > MaxPerKind) {
            TProblem more;
            more.Kind = static_cast<TProblemKind>(i);
            more.Message = QStringLiteral("ほかに %1 件").arg(FCounts[i] - MaxPerKind);
            FProblems.append(more);
        }
    }
    FSeen.clear();
    FCounts = {};
    return std::exchange(FProblems, {});
}

void CheckName(const QString &shownPath, TProblemList &problems)
{
    // Each path component is encoded on its own so the message names the offending component.
    // Empty parts from a leading or doubled "/" are skipped.
    const QStringList components = shownPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &component : components) {
        QString error;
        if (!TCp932::Encode(component, &error))
            problems.Add(TProblemKind::NotCp932, QStringLiteral("名前「%1」: %2").arg(component, error));
    }
}

void CheckLines(const QByteArray &bytes, TProblemList &problems)
{
    // A file that is valid as a whole is never split into lines. Otherwise each bad line is
    // reported with a 1-based number and at most 40 decoded characters.
    if (TCp932::IsValid(bytes))
        return;
    const TTextLines lines = SplitLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (TCp932::IsValid(lines[i].Bytes))
            continue;
        TProblem problem;
        problem.Kind = TProblemKind::NotCp932;
        problem.Line = static_cast<int>(i + 1);
        problem.Message = QStringLiteral("%1 行目: CP932 でないバイト列があります（「%2」）")
                              .arg(problem.Line)
                              .arg(TCp932::Decode(lines[i].Bytes).left(40));
        problems.Add(std::move(problem));
    }
}

void CheckCompositionKeys(const TIniDocument &doc, TProblemList &problems)
{
    const QStringList sections = doc.Sections();
    for (const QString &section : sections) {
        // A section named init, ignoring Latin case, takes the [init] rules. Every other section,
        // whatever its name, takes the cell rules.
        const bool init = SameTextLatin(section, SettingsKey::Init);
        CheckSection(doc, section, init ? TSectionKind::CompositionInit : TSectionKind::CompositionCell, problems);
    }
}

void CheckCaptureKeys(const TIniDocument &doc, TProblemList &problems)
{
    const QStringList sections = doc.Sections();
    for (const QString &section : sections) {
        // Keys of an unknown section are not checked; the section is reported once with no key.
        if (!SameTextLatin(section, kCaptureSection)) {
            TProblem problem;
            problem.Kind = TProblemKind::UnknownKey;
            problem.Section = section;
            problem.Message = QStringLiteral("[%1]: エンジンが読まないセクションです").arg(section);
            problems.Add(std::move(problem));
            continue;
        }
        CheckSection(doc, section, TSectionKind::Capture, problems);
    }
    // savefilename is also tested with the engine's own rule for staying in the capture document's
    // folder, and a failure is reported under the capture section.
    const QString saveName = doc.ReadString(kCaptureSection, QStringLiteral("savefilename"), QString());
    if (!saveName.isEmpty() && !TImageDirector::CaptureSaveNameStaysInFolder(saveName))
        problems.Add(KeyProblem(TProblemKind::OutOfRange, kCaptureSection, QStringLiteral("savefilename"), saveName,
                                QStringLiteral("キャプチャ文書のフォルダの外を指しています（保存されません）")));
}

void CheckTextHeader(const QByteArray &bytes, TProblemList &problems)
{
    // The header as the composer reads it: from a first line that is the init marker up to the
    // begin marker, trimmed lines of the form key=value.
    const QStringList lines = DecodeTextLines(bytes);
    if (lines.isEmpty() || !IsMarkerLine(lines.first(), kInitMarker))
        return;
    // The section name is the marker without its first and last characters.
    const QString section = kInitMarker.mid(1, kInitMarker.size() - 2).toString();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line == kBeginMarker)
            break;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Comment lines and lines with no "=" or with "=" first are skipped.
        if (line.startsWith(QLatin1Char(';')) || equals <= 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        TProblem problem;
        // The key is not trimmed. So "lineheight =5" finds no rule as written but does after
        // trimming, and it is reported as unread because of the space before "=".
        if (const TKeyRule *rule = FindKeyRule(TSectionKind::TextHeader, key)) {
            const std::optional<QString> why = CheckValue(TSectionKind::TextHeader, *rule, value);
            if (!why)
                continue;
            problem = KeyProblem(TProblemKind::OutOfRange, section, key, value, *why);
        } else if (FindKeyRule(TSectionKind::TextHeader, key.trimmed())) {
            problem = KeyProblem(TProblemKind::UnknownKey, section, key, value, QString());
            problem.Message = QStringLiteral("[%1] %2: キーと = の間に空白があるため読まれません").arg(section, key);
        } else {
            problem = KeyProblem(TProblemKind::UnknownKey, section, key, value, QString());
        }
        // The marker line is index 0, so i+1 is the line's 1-based number in the file.
        problem.Line = static_cast<int>(i + 1);
        problems.Add(std::move(problem));
    }
}
