/*
 * Reads a template's blanks and writes a filled copy of it. Load lists the sections whose fileName
 * is "?", and refuses the template if any such section name cannot be written back. Write loads
 * the template again, writes dirdepth and each blank over it, and saves to the destination. Only
 * after a successful save does it copy the dirType 1 files the result names, collecting a reason
 * for each one left behind.
 */
#include "composer/model/TemplateFile.h"

#include "engine/FileKey.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "textfile/IniDocument.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Key and section names as the settings file spells them; "?" marks a blank.
const QString kInit = QStringLiteral("init");
const QString kComment = QStringLiteral("comment");
const QString kDirDepth = QStringLiteral("dirdepth");
const QString kFileName = QStringLiteral("fileName");
const QString kDirType = QStringLiteral("dirType");
const QString kBlank = QStringLiteral("?");

// A missing file loads as an empty document, which for a template would read as "no blanks".
bool LoadExisting(TIniDocument &doc, const QString &fileName, QString *error)
{
    if (!TFileSystem::FileExists(fileName)) {
        if (error)
            *error = QStringLiteral("ファイルが見つかりません：%1").arg(fileName);
        return false;
    }
    QString reason;
    if (doc.Load(fileName, &reason))
        return true;
    if (error)
        *error = QStringLiteral("ファイルを読み込めません：%1\n%2").arg(fileName, reason);
    return false;
}

// A referenced name must stay below the folder it is taken from and the folder it goes to: no root,
// drive or UNC prefix, no "..", and nothing Windows would trim into "..".
bool StaysInside(const QString &fileName)
{
    // An empty name, a leading separator (root or UNC) or any colon (as in a drive prefix) is
    // refused before the components are looked at.
    if (fileName.isEmpty() || TLogicalPath::IsSeparator(fileName.front()) || fileName.contains(QLatin1Char(':')))
        return false;
    qsizetype start = 0;
    while (start <= fileName.size()) {
        qsizetype end = start;
        while (end < fileName.size() && !TLogicalPath::IsSeparator(fileName[end]))
            ++end;
        const QStringView part = QStringView(fileName).sliced(start, end - start);
        if (!part.isEmpty() &&
            std::all_of(part.begin(), part.end(), [](QChar c) { return c == QLatin1Char('.') || c == u' '; }))
            return false;
        start = end + 1;
    }
    return true;
}

bool MakeFolder(const QString &logicalDir)
{
    // An empty or already existing folder needs nothing made.
    if (logicalDir.isEmpty() || TFileSystem::DirectoryExists(logicalDir))
        return true;
    const QString native = TFileSystem::NativePath(logicalDir);
    return !native.isEmpty() && QDir().mkpath(native);
}

// Copies one referenced file; the reason it was not copied, or nothing.
std::optional<QString> CopyReferenced(const QString &fileName, const QString &sourceDir, const QString &destDir)
{
    if (!StaysInside(fileName))
        return QStringLiteral("フォルダの外を指す名前はコピーしません");
    // Both paths join the same relative name to their folder, so the copy keeps any subfolders in
    // the name.
    const QString source = sourceDir + QLatin1Char('\\') + fileName;
    const QString target = destDir + QLatin1Char('\\') + fileName;
    if (!TFileSystem::FileExists(source)) {
        const QString kind = TFileSystem::SpecialKindName(source);
        return kind.isEmpty() ? QStringLiteral("テンプレートのフォルダにありません")
                              : QStringLiteral("ファイルではなく%1なのでコピーしません").arg(kind);
    }
    // Checked on the joined paths only once the source is known to exist. A failure is reported in
    // the same words as an outside name.
    if (!TFileSystem::ResolvesInside(source, sourceDir) || !TFileSystem::ResolvesInside(target, destDir))
        return QStringLiteral("フォルダの外を指す名前はコピーしません");
    if (TFileKey::Same(source, target))
        return std::nullopt; // saved beside the template: the file is already there
    const auto taken = [&target] {
        // A link that leads nowhere takes the name as well.
        return TFileSystem::Exists(target) || QFileInfo(TFileSystem::NativePath(target)).isSymLink();
    };
    // Refused before any folder is made, so a name already taken changes nothing on disk.
    if (taken())
        return QStringLiteral("コピー先に同じ名前のファイルがあるため上書きしません");
    const QString destFolder = TLogicalPath::ExtractFileDir(target);
    if (!MakeFolder(destFolder))
        return QStringLiteral("コピー先のフォルダを作れません");
    // QFile::copy never replaces an existing target, also one that appeared since the check above.
    QFile file(TFileSystem::NativePath(source));
    if (file.copy(TFileSystem::NativePath(target)))
        return std::nullopt;
    // The system's words for it are not the author's.
    if (taken())
        return QStringLiteral("コピー先に同じ名前のファイルがあるため上書きしません");
    // Checked in this order, and the first that holds gives the reason. The generic message covers
    // anything else, such as a full disk.
    if (!QFileInfo(TFileSystem::NativePath(source)).isReadable())
        return QStringLiteral("テンプレートのフォルダのファイルを読み取れません");
    if (!QFileInfo(TFileSystem::NativePath(destFolder)).isWritable())
        return QStringLiteral("コピー先のフォルダに書き込めません");
    return QStringLiteral("コピーに失敗しました（空き容量などを確かめてください）");
}

} // namespace

QString BlankProblem(const TBlankInf &blank)
{
    // Written the way the writer writes it, into a document of its own.
    TIniDocument probe;
    QString why;
    // The probe document is otherwise empty, so the write can fail only on the names themselves,
    // which is the same check Write would meet later.
    if (probe.WriteString(blank.SectionName, kFileName, blank.FileName, &why))
        return QString();
    return why;
}

std::optional<QList<TBlankInf>> TBlankLoader::Load(const QString &fileName, QString *error)
{
    // Cleared first, so a reused loader reports only this file's unwritable sections.
    Unwritable.clear();
    TIniDocument doc;
    if (!LoadExisting(doc, fileName, error))
        return std::nullopt;
    Comment = doc.ReadString(kInit, kComment, QStringLiteral("コメントは特にありません"));
    QList<TBlankInf> blanks;
    const QStringList sections = doc.Sections();
    for (const QString &section : sections) {
        // Only sections whose fileName is exactly "?" are blanks. A section without the key reads
        // as empty and is not one.
        if (doc.ReadString(section, kFileName, QString()) == kBlank) {
            TBlankInf blank;
            blank.SectionName = section;
            blanks.append(blank);
            // Every unwritable blank is collected, not just the first, so the author sees them all
            // at once.
            if (const QString why = BlankProblem(blank); !why.isEmpty())
                Unwritable.append(QStringLiteral("[%1]　%2").arg(section, why));
        }
    }
    // Such a template could be filled but never saved.
    if (!Unwritable.isEmpty()) {
        if (error)
            *error = QStringLiteral("次の空欄は名前を設定ファイルに書けないため、このテンプレートは保存できません。"
                                    "テンプレートの節の名前を直してから開いてください。");
        return std::nullopt;
    }
    return blanks;
}

TBlankWriteResult TBlankWriter::Write(const QList<TBlankInf> &blanks) const
{
    TBlankWriteResult result;
    TIniDocument doc;
    if (!LoadExisting(doc, SourceFile, &result.Error))
        return result;
    bool written = doc.WriteInteger(kInit, kDirDepth, DirDepth, &result.Error);
    for (qsizetype i = 0; written && i < blanks.size(); ++i) {
        const TBlankInf &blank = blanks[i];
        written = doc.WriteString(blank.SectionName, kFileName, blank.FileName, &result.Error) &&
                  doc.WriteInteger(blank.SectionName, kDirType, blank.DirType, &result.Error);
    }
    // Nothing is created on disk until every key is in the document, so a failed write leaves no
    // folder or file behind.
    if (!written)
        return result;
    const QString destDir = TLogicalPath::ExtractFileDir(DestFile);
    if (!MakeFolder(destDir)) {
        result.Error = QStringLiteral("フォルダを作れません：%1").arg(destDir);
        return result;
    }
    if (!doc.Save(DestFile, &result.Error))
        return result;
    // Saved is set as soon as the settings file exists. Copy failures below never undo it; they
    // only fill NotCopied.
    result.Saved = true;

    const QString sourceDir = TLogicalPath::ExtractFileDir(SourceFile);
    const QStringList sections = doc.Sections();
    for (const QString &section : sections) {
        const TIniDocument::TSectionView view = doc.Section(section);
        const QString fileName = view.ReadString(kFileName, kBlank);
        // Sections are read from the written document, so filled blanks are copied too. A missing
        // fileName reads as "?" and is skipped, while a missing dirType counts as 1.
        if (view.ReadInteger(kDirType, 1) != 1 || fileName == kBlank || fileName.isEmpty())
            continue;
        // A reason means the file was skipped; nullopt means it was copied or was already in
        // place.
        if (const std::optional<QString> reason = CopyReferenced(fileName, sourceDir, destDir))
            result.NotCopied.append({fileName, *reason});
    }
    return result;
}
