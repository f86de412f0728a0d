// Letterwright's part in crash recovery: what a recovery entry of the document holds, and putting
// one back at start.

#include "texttool/Letterwright.h"

#include "desktop/DocumentRecovery.h"
#include "text/ADTextImage.h"
#include "texttool/MemoForm.h"
#include "texttool/SCXFrame.h"

void TLetterwright::FollowRecovery()
{
    // The window's thread copies the settings and lines; the worker builds the bytes a save would
    // write, which reads the file the document came from.
    FRecovery = new TDocumentRecovery(
        QStringLiteral("Letterwright"),
        [this]() -> TDocumentRecovery::TSnapshot {
            if (!IsModified())
                return {};
            const QStringList lines = FTextForm->GetLines();
            const TSCXInf settings = SCXFrame1->GetSettings();
            const QString source = SCXFrame1->FileName();
            const QString fileName = FFileName;
            return [lines, settings, source, fileName](QString *error) -> std::optional<TRecoveryRecord> {
                TADTextImage document;
                document.Lines = lines;
                document.Settings = settings;
                document.SourceFile = source;
                std::optional<QByteArray> bytes = document.SavedBytes(fileName, error);
                if (!bytes)
                    return std::nullopt;
                TRecoveryRecord record;
                record.OriginalPath = fileName;
                record.Payload = std::move(*bytes);
                return record;
            };
        },
        this);
}

void TLetterwright::OfferRecovery()
{
    FRecovery->OfferLeftBehind([this](const TRecoveryEntry &entry) { return RestoreRecovered(entry); });
}

bool TLetterwright::RestoreRecovered(const TRecoveryEntry &entry)
{
    if (!MayDiscardChanges())
        return false;
    SCXFrame1->LoadDocumentBytes(entry.Record.Payload, entry.Record.OriginalPath);
    ShowLoaded(entry.Record.OriginalPath);
    // What was restored is nowhere on disk yet.
    FRestored = true;
    UpdateCaption();
    return true;
}
