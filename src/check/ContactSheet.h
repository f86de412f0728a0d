#pragma once
// The pictures of a check and their contact sheet: every drawn file as a PNG under
// OUTDIR/pictures, mirroring the folder tree, a thumbnail of it under OUTDIR/thumbnails, and
// OUTDIR/index.html with each thumbnail linking to its picture and the file's problems beside it.

#include "check/CheckReport.h"
#include "pixels/Bitmap.h"

#include <QString>

#include <vector>

class TContactSheet {
public:
    // The largest thumbnail; smaller pictures keep their size.
    static constexpr int ThumbnailWidth = 160;
    static constexpr int ThumbnailHeight = 120;

    explicit TContactSheet(const QString &folder) : FFolder(folder) {}

    // Writes the picture and its thumbnail where the report's path mirrors to and names them in the
    // report; a failed write becomes a problem of the file. Each file writes its own names, so
    // several threads may write at once.
    void WritePictures(const TBitmap &picture, TFileReport &report) const;

    // Writes index.html for the reports in their order.
    bool WriteIndex(const std::vector<TFileReport> &reports, const TCheckSummary &summary, QString *error) const;

    // The page's text for the reports (what WriteIndex writes).
    static QString IndexHtml(const std::vector<TFileReport> &reports, const TCheckSummary &summary);

private:
    QString FFolder;
};
