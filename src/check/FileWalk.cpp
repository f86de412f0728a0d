/*
 * Turns the PATH arguments into a sorted list of check items. CollectFiles picks each argument's
 * engine folder, either the one given or one found by FindEngineDir, and builds a TWalk with its
 * canonical form. A folder argument is walked recursively from its canonical path, and a file
 * argument is taken as it is. TWalk::Folder descends through real subfolders up to a depth limit.
 * TWalk::File fills in the file key and attaches problems for dangling links, links leading out of
 * the root and non-regular files. Problems are stored in an item's Found list, not raised, so
 * every item can still be reported in path order.
 */
#include "check/FileWalk.h"

#include "cli/RenderOutput.h"
#include "engine/FileKey.h"
#include "system/FileSystem.h"
#include "textfile/LatinText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <dirent.h>
#endif

namespace {

// Deeper folders than this are not walked: no scenario nests so far, and a walk must end.
constexpr int kMaxFolderDepth = 64;

// An empty folder contains nothing. Appending "/" keeps "/a/bc" from counting as inside "/a/b".
bool IsInside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// Why a folder cannot be listed, or an empty text when it can.
QString ListingFailure(const QString &folder)
{
#if defined(Q_OS_UNIX)
    // Opening and at once closing the directory is enough to learn whether it can be listed, and
    // errno from opendir supplies the reason text.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::closedir(dir);
    return QString();
#else
    // On other platforms only the readable flag is asked, so the reason is always the same fixed
    // text.
    return QFileInfo(folder).isReadable() ? QString() : QStringLiteral("permission denied");
#endif
}

TProblem Unreadable(const QString &message)
{
    TProblem problem;
    problem.Kind = TProblemKind::Unreadable;
    problem.Message = message;
    return problem;
}

class TWalk {
public:
    TWalk(const QString &engineDir) : FEngineDir(engineDir) {}

    // A folder that cannot be listed becomes a single Folder item carrying the reason, and nothing
    // inside it is looked at. `root` is passed down unchanged so that links at any depth are
    // judged against the argument's folder.
    void Folder(const QString &root, const QString &folder, int depth, std::vector<TCheckItem> &items)
    {
        if (const QString failure = ListingFailure(folder); !failure.isEmpty()) {
            TCheckItem item = Item(folder, TFileType::Folder);
            item.Found.append(
                Unreadable(QStringLiteral("フォルダを読めません（%1）。中は調べていません").arg(failure)));
            items.push_back(std::move(item));
            return;
        }
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString path = entry.absoluteFilePath();
            if (entry.isDir()) {
                // A link to a folder is never followed: no loops, nothing outside.
                if (entry.isSymLink())
                    continue;
                // Depth is 0 at the root. With a limit of 64, the folder at depth 64 is still
                // listed, but its subfolders become items with a problem instead of being walked.
                if (depth < kMaxFolderDepth) {
                    Folder(root, path, depth + 1, items);
                } else {
                    TCheckItem item = Item(path, TFileType::Folder);
                    item.Found.append(Unreadable(
                        QStringLiteral("フォルダが %1 段より深いため、中は調べていません").arg(kMaxFolderDepth)));
                    items.push_back(std::move(item));
                }
                continue;
            }
            // Files with an extension the checker does not read produce no item at all.
            if (const std::optional<TFileType> type = CheckedType(entry.fileName()))
                items.push_back(File(root, entry, *type));
        }
    }

    // `root` is canonical, and so is the path of a file found in it that is no link.
    TCheckItem File(const QString &root, const QFileInfo &entry, TFileType type) const
    {
        TCheckItem item = Item(entry.absoluteFilePath(), type);
        // A file reached through a canonical root already has a canonical path, so that path
        // serves as its key without another file-system lookup, case-folded on Windows. A
        // command-line file (empty root) or a link goes through TFileKey::Of instead.
        if (root.isEmpty() || entry.isSymLink()) {
            item.Key = TFileKey::Of(item.Native);
        } else {
            item.Key = item.Native;
#ifdef Q_OS_WIN
            item.Key = item.Key.toCaseFolded();
#endif
        }
        // A link whose target does not exist has an empty canonical path. With an empty root (a
        // command-line file), a link may lead anywhere.
        if (entry.isSymLink()) {
            const QString target = entry.canonicalFilePath();
            if (target.isEmpty()) {
                item.Found.append(Unreadable(QStringLiteral("リンク先がありません（%1）").arg(entry.symLinkTarget())));
                return item;
            }
            if (!root.isEmpty() && !IsInside(target, root)) {
                item.Found.append(
                    Unreadable(QStringLiteral("フォルダの外を指すリンクです（%1）。読んでいません").arg(target)));
                return item;
            }
        }
        // QFileInfo::isFile follows links, so a link to a regular file passes, while a FIFO or
        // device gets a problem naming its kind.
        if (!entry.isFile())
            item.Found.append(Unreadable(
                QStringLiteral("通常のファイルではありません（%1）。読んでいません").arg(TFileSystem::SpecialKindName(entry.absoluteFilePath()))));
        return item;
    }

private:
    TCheckItem Item(const QString &native, TFileType type) const
    {
        TCheckItem item;
        // Cleaning removes "." and ".." parts and doubled separators, so the later comparison of
        // Native paths treats one file reached two ways as one.
        item.Native = QDir::cleanPath(native);
        item.Path = DisplayPath(item.Native, FEngineDir);
        item.Type = type;
        item.EngineDir = FEngineDir;
        return item;
    }

    QString FEngineDir;
};

} // namespace

std::optional<TFileType> CheckedType(const QString &fileName)
{
    // Latin letters are lowered first, so "A.LYR1" is a composition. Both .scrb and .txt are read
    // as text.
    const QString name = LowerLatin(fileName);
    if (name.endsWith(u".lyr1"))
        return TFileType::Composition;
    if (name.endsWith(u".scrb") || name.endsWith(u".txt"))
        return TFileType::Text;
    if (name.endsWith(u".shot"))
        return TFileType::Capture;
    return std::nullopt;
}

QString FindEngineDir(const QString &path, const QString &fallback)
{
    const QFileInfo info(path);
    QDir dir(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    // For example, with /g/Scenario/ch1/a.lyr1 the climb starts at /g/Scenario/ch1, reaches
    // /g/Scenario, whose name matches, and returns /g. The loop ends when cdUp fails at the top,
    // and `fallback` is returned.
    if (info.isDir() && TFileSystem::DirectoryExists(dir.filePath(QStringLiteral("Scenario"))))
        return dir.absolutePath();
    do {
        if (SameTextLatin(dir.dirName(), u"Scenario") && dir.cdUp())
            return dir.absolutePath();
    } while (dir.cdUp());
    return fallback;
}

QString DisplayPath(const QString &native, const QString &engineDir)
{
    const QString path = QDir::cleanPath(QFileInfo(native).absoluteFilePath());
    // The engine folder is tried before the current folder, so with engine /g, /g/Scenario/a.lyr1
    // shows as Scenario/a.lyr1. cleanPath gives "/" separators.
    for (const QString &base : {engineDir, QDir::currentPath()}) {
        const QString folder = base.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(base).absoluteFilePath());
        if (!folder.isEmpty() && path.startsWith(folder + QLatin1Char('/')))
            return path.mid(folder.size() + 1);
    }
    return path;
}

std::vector<TCheckItem> CollectFiles(const QStringList &arguments, const QString &engineDir,
                                     const QString &fallbackEngineDir)
{
    std::vector<TCheckItem> items;
    for (const QString &argument : arguments) {
        const QFileInfo info(argument);
        // An explicit engineDir applies to every argument; otherwise each argument finds its own.
        const QString engine = engineDir.isEmpty() ? FindEngineDir(info.absoluteFilePath(), fallbackEngineDir)
                                                   : QFileInfo(engineDir).absoluteFilePath();
        const QString canonicalEngine = QFileInfo(engine).canonicalFilePath();
        // The canonical engine folder is used when it exists, so display paths line up with the
        // canonical paths of walked files. A folder that does not exist is kept in its cleaned
        // form.
        TWalk walk(canonicalEngine.isEmpty() ? QDir::cleanPath(engine) : canonicalEngine);
        if (info.isDir()) {
            // Walked from its canonical path, so that what is found there has canonical paths too.
            const QString root = info.canonicalFilePath();
            walk.Folder(root, root, 0, items);
        } else if (const std::optional<TFileType> type = CheckedType(info.fileName())) {
            // A file named on the command line is read wherever its link leads.
            items.push_back(walk.File(QString(), info, *type));
        }
    }
    // Ties on the shown path are broken by the native path, so the order is fixed. The unique step
    // then keeps only the first of neighbouring items that share a native path.
    std::sort(items.begin(), items.end(), [](const TCheckItem &a, const TCheckItem &b) {
        return a.Path != b.Path ? a.Path < b.Path : a.Native < b.Native;
    });
    items.erase(std::unique(items.begin(), items.end(),
                            [](const TCheckItem &a, const TCheckItem &b) { return a.Native == b.Native; }),
                items.end());
    return items;
}
