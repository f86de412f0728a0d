// The main window's part in crash recovery: what a recovery entry of the composition holds, when
// it is due or goes, and putting one back at start.

#include "composer/app/Layerwright.h"

#include "composer/model/EnginePicture.h"
#include "desktop/DocumentRecovery.h"
#include "desktop/DocumentWindow.h"
#include "system/FileSystem.h"

#include <QStatusBar>
#include <QUndoStack>

namespace {

const QString kAsPath = QStringLiteral("as");
const QString kScenario = QStringLiteral("scenario");

} // namespace

void TLayerwright::FollowRecovery()
{
    // The bytes are those Save would write, taken here on the window's thread; the worker writes them.
    FRecovery = new TDocumentRecovery(
        QStringLiteral("Layerwright"),
        [this]() -> TDocumentRecovery::TSnapshot {
            if (!IsModified())
                return {};
            const TPathCtrl &paths = Paths();
            TRecoveryRecord record;
            record.OriginalPath = FDocument.FileName();
            record.Fields.insert(kAsPath, SettingsPathOf(paths));
            record.Fields.insert(kScenario, paths.ScenarioOpen ? paths.ScenarioDir : QString());
            QString why;
            std::optional<QByteArray> bytes = FDocument.File().SettingsBytes(record.Fields.value(kAsPath), &why);
            if (bytes)
                record.Payload = std::move(*bytes);
            return [record, ok = bool(bytes), why](QString *error) -> std::optional<TRecoveryRecord> {
                if (ok)
                    return record;
                *error = why;
                return std::nullopt;
            };
        },
        this);
    const QUndoStack *stack = FDocument.Composition().UndoStack();
    connect(stack, &QUndoStack::indexChanged, this, [this] {
        if (IsModified())
            FRecovery->DocumentChanged();
    });
    connect(stack, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clean)
            FRecovery->DocumentClean();
        else
            FRecovery->DocumentChanged();
    });
    connect(FRecovery, &TDocumentRecovery::writeFailed, this, [this](const QString &why) {
        statusBar()->showMessage(QStringLiteral("復元用の保存ができませんでした：%1").arg(why));
    });
}

void TLayerwright::OfferRecovery()
{
    FRecovery->OfferLeftBehind([this](const TRecoveryEntry &entry) { return RestoreRecovered(entry); });
}

// The scenario first (it clears the composition), so the folder lists and a later Save As find
// the same folders as before; then the composition as its file would load holding these bytes.
bool TLayerwright::RestoreRecovered(const TRecoveryEntry &entry)
{
    if (!MayDiscardChanges())
        return false;
    const QString scenario = entry.Record.Fields.value(kScenario);
    const QString summary = scenario + QStringLiteral("/Summary.wsm");
    if (!scenario.isEmpty() && TFileSystem::FileExists(summary))
        FDocument.OpenScenario(TFileSystem::NativePath(summary));
    QString why;
    if (!FDocument.Restore(entry.Record.Payload, entry.Record.Fields.value(kAsPath), entry.Record.OriginalPath, &why)) {
        ReportNotOpened(entry.FilePath, why);
        return false;
    }
    return true;
}
