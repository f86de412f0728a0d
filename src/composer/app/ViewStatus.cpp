/*
 * Adds two permanent labels to the status bar and keeps them in step with the view's zoomChanged
 * and waitHint signals, so the zoom stays current and a wait hint appears only while there is
 * text.
 */
#include "composer/app/ViewStatus.h"

#include "composer/view/ViewForm.h"

#include <QLabel>
#include <QStatusBar>

namespace {

QString ZoomText(int zoom)
{
    // The zoom is a whole factor: 2 shows as 200%.
    return QStringLiteral("表示倍率 %1%").arg(zoom * 100);
}

} // namespace

void ShowViewStatus(QStatusBar &bar, TViewForm &view)
{
    auto *waitHintLabel = new QLabel(&bar);
    waitHintLabel->setObjectName(QStringLiteral("waitHintLabel"));
    waitHintLabel->hide();
    auto *zoomLabel = new QLabel(ZoomText(view.Zoom()), &bar);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    bar.addPermanentWidget(waitHintLabel);
    bar.addPermanentWidget(zoomLabel);
    // Each label is its connection's context object, so the connection ends when the label is
    // deleted with the bar.
    QObject::connect(&view, &TViewForm::zoomChanged, zoomLabel,
                     [zoomLabel](int zoom) { zoomLabel->setText(ZoomText(zoom)); });
    QObject::connect(&view, &TViewForm::waitHint, waitHintLabel, [waitHintLabel](const QString &text) {
        waitHintLabel->setText(text);
        // An empty hint hides the label, so it takes no room when nothing waits.
        waitHintLabel->setVisible(!text.isEmpty());
    });
}
