#include "composer/widgets/LoadProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

// Events are handled this often while the work goes on: the window paints and the dialog answers,
// and a load of many thousand small steps does not spend its time in the event loop.
constexpr qint64 kEventsEveryMs = 40;

} // namespace

TLoadProgress::TLoadProgress(QWidget *parent, const QString &label)
    : FDialog(std::make_unique<QProgressDialog>(label, QStringLiteral("キャンセル"), 0, 0, parent))
{
    FDialog->setWindowTitle(QStringLiteral("Layerwright"));
    FDialog->setWindowModality(Qt::ApplicationModal);
    FDialog->setAutoClose(false);
    FDialog->setAutoReset(false);
    FDialog->setMinimumDuration(ShowAfterMs);
    FSinceEvents.start();
}

TLoadProgress::~TLoadProgress() = default;

bool TLoadProgress::Step(int done, int total)
{
    if (FSinceEvents.elapsed() < kEventsEveryMs && done != 0)
        return !FDialog->wasCanceled();
    FSinceEvents.restart();
    FDialog->setMaximum(total);
    FDialog->setValue(done);
    QCoreApplication::processEvents(FDialog->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !FDialog->wasCanceled();
}
