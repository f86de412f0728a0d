/*
 * Writes each drawn picture and a thumbnail under the output folder and builds the HTML contact
 * sheet that links them. WritePictures runs per file during the check and stores the relative
 * names it wrote in the report. IndexHtml later turns the ordered reports and the summary into one
 * page, and WriteIndex saves it as index.html. Text put into the page goes through Html, and file
 * names go through Link, which percent-encodes each path component before escaping.
 */
#include "check/ContactSheet.h"

#include "cli/RenderOutput.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QUrl>

namespace {

// Where a shown path lies under the output folder: relative paths as they are, absolute ones
// without their root (and a drive letter without its colon).
QString Mirror(const QString &path)
{
    // "C:/games/a.lyr1" becomes "C/games/a.lyr1.png"; colons are removed wherever they occur, not
    // only after a drive letter.
    QString mirrored = path;
    mirrored.replace(QLatin1Char(':'), QString());
    while (mirrored.startsWith(QLatin1Char('/')))
        mirrored.remove(0, 1);
    return mirrored + QStringLiteral(".png");
}

// Creates every missing folder above the file; on failure it names that folder in error.
bool MakeFolderFor(const QString &file, QString *error)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (QDir().mkpath(folder))
        return true;
    *error = QStringLiteral("cannot create %1").arg(folder);
    return false;
}

bool WriteThumbnail(const TBitmap &picture, const QString &path, QString *error)
{
    // Converted to 24-bit RGB before scaling and encoding, so the thumbnail has no alpha channel.
    QImage image = picture.AsImage().convertToFormat(QImage::Format_RGB888);
    // Only pictures past a bound are scaled to fit inside 160 x 120 with their aspect kept. 640 x
    // 480 becomes 160 x 120, 800 x 200 becomes 160 x 40, and 100 x 50 stays as it is.
    if (image.width() > TContactSheet::ThumbnailWidth || image.height() > TContactSheet::ThumbnailHeight)
        image = image.scaled(TContactSheet::ThumbnailWidth, TContactSheet::ThumbnailHeight, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    // Encoding into memory first means a failed encode leaves no file, and QSaveFile replaces the
    // target only when commit succeeds.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        *error = QStringLiteral("PNG encoding failed");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Text for the page: every name and message is escaped, quotes included (they stand in attributes).
QString Html(const QString &text)
{
    // toHtmlEscaped covers &, <, > and the double quote; the single quote is replaced here.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// A relative link: each component percent-encoded, so "#", "?", "%" and blanks in names stay names.
QString Link(const QString &relative)
{
    // Splitting before encoding keeps slashes as separators: "pictures/a b#1.png" becomes
    // "pictures/a%20b%231.png".
    const QStringList components = relative.split(QLatin1Char('/'));
    QStringList encoded;
    for (const QString &component : components)
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(component)));
    return Html(encoded.join(QLatin1Char('/')));
}

QString ProblemsHtml(const TFileReport &report)
{
    if (report.Problems.isEmpty())
        return QStringLiteral("<p class=\"clean\">問題なし</p>");
    QString html = QStringLiteral("<ul>");
    for (const TProblem &problem : report.Problems) {
        // The class picks the page's colours: error kinds get a red label and info items are
        // greyed.
        html += QStringLiteral("<li class=\"%1\"><b>%2</b> %3</li>")
                    .arg(IsError(problem.Kind) ? QStringLiteral("error") : QStringLiteral("info"),
                         Html(KindLabel(problem.Kind)), Html(problem.Message));
    }
    return html + QStringLiteral("</ul>");
}

QString FileHtml(const TFileReport &report, int index)
{
    QString picture;
    if (report.Picture.isEmpty()) {
        picture = QStringLiteral("<div class=\"none\">画像なし</div>");
    } else {
        // The thumbnail links to the full picture; lazy loading lets the browser defer images that
        // are off screen on a long sheet.
        picture = QStringLiteral("<a href=\"%1\"><img src=\"%2\" alt=\"\" loading=\"lazy\"></a>")
                      .arg(Link(report.Picture), Link(report.Thumbnail));
    }
    const QString size =
        report.Picture.isEmpty()
            ? QString()
            : QStringLiteral(" <span class=\"size\">%1 x %2</span>").arg(report.Width).arg(report.Height);
    // The id f<index> is the anchor that the list of files with problems in IndexHtml links to, so
    // both must number the reports the same way.
    return QStringLiteral("<section id=\"f%1\" class=\"%2\">%3<div><h2>%4%5</h2>%6</div></section>\n")
        .arg(index)
        .arg(report.HasErrors() ? QStringLiteral("bad") : QStringLiteral("good"), picture, Html(report.Path), size,
             ProblemsHtml(report));
}

} // namespace

void TContactSheet::WritePictures(const TBitmap &picture, TFileReport &report) const
{
    const QString mirror = Mirror(report.Path);
    const QString full = QStringLiteral("pictures/") + mirror;
    const QString thumbnail = QStringLiteral("thumbnails/") + mirror;
    QString error;
    const QDir folder(FFolder);
    // The && chain stops at the first failing step, whose message is left in error; the full
    // picture is written before the thumbnail folder is made.
    const bool written = MakeFolderFor(folder.filePath(full), &error) &&
                         WriteRenderedPicture(picture, folder.filePath(full), &error) &&
                         MakeFolderFor(folder.filePath(thumbnail), &error) &&
                         WriteThumbnail(picture, folder.filePath(thumbnail), &error);
    // On failure Picture and Thumbnail stay empty, so the page shows no image for this file and
    // the report carries the write problem instead.
    if (!written) {
        TProblem problem;
        problem.Kind = TProblemKind::RenderFailed;
        problem.Message = QStringLiteral("画像を書き出せません（%1）").arg(error);
        report.Problems.append(problem);
        return;
    }
    report.Picture = full;
    report.Thumbnail = thumbnail;
}

QString TContactSheet::IndexHtml(const std::vector<TFileReport> &reports, const TCheckSummary &summary)
{
    // %1 and %2 size the thumbnail box (160 and 120), and %3 (60) sets the height of the box shown
    // in place of a missing picture; arg replaces every %1 in the text.
    QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
            "<title>layerwright-check</title>\n<style>\n"
            "body{font-family:sans-serif;margin:1em;background:#f4f4f4}\n"
            "pre{background:#fff;padding:.5em}\n"
            "section{display:flex;gap:1em;align-items:flex-start;background:#fff;margin:.4em 0;padding:.5em;"
            "border-left:.4em solid #6a6}\n"
            "section.bad{border-left-color:#c33}\n"
            "section img,.none{width:%1px;min-width:%1px;max-height:%2px;object-fit:contain;background:#ddd}\n"
            ".none{height:%3px;display:flex;align-items:center;justify-content:center;color:#777}\n"
            "h2{font-size:1em;margin:0 0 .3em;word-break:break-all}.size{color:#777;font-weight:normal}\n"
            "ul{margin:0;padding-left:1.2em}li.info{color:#666}li.error b{color:#c33}.clean{margin:0;color:#484}\n"
            "</style></head><body>\n<h1>layerwright-check</h1>\n")
            .arg(ThumbnailWidth)
            .arg(ThumbnailHeight)
            .arg(ThumbnailHeight / 2);
    html += QStringLiteral("<pre>%1</pre>\n").arg(Html(summary.ToText()));
    // The files with problems first, as links into the sheet.
    QString bad;
    // i is the report's position, the same number FileHtml gets from the index counter below, so
    // each link lands on its section.
    for (std::size_t i = 0; i < reports.size(); ++i)
        if (reports[i].HasErrors())
            bad += QStringLiteral("<li><a href=\"#f%1\">%2</a></li>").arg(i).arg(Html(reports[i].Path));
    // The list appears only when some file has errors; files with info-only problems are not
    // listed.
    if (!bad.isEmpty())
        html += QStringLiteral("<details open><summary>問題のあるファイル</summary><ol>%1</ol></details>\n").arg(bad);
    int index = 0;
    for (const TFileReport &report : reports)
        html += FileHtml(report, index++);
    return html + QStringLiteral("</body></html>\n");
}

bool TContactSheet::WriteIndex(const std::vector<TFileReport> &reports, const TCheckSummary &summary,
                               QString *error) const
{
    // The page is encoded as UTF-8, matching its meta charset.
    const QByteArray bytes = IndexHtml(reports, summary).toUtf8();
    // QSaveFile leaves an existing index.html in place unless the whole new page is written and
    // committed.
    QSaveFile file(QDir(FFolder).filePath(QStringLiteral("index.html")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
