#include "desktop/FileDrops.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TFileDrops::TFileDrops(std::function<bool(const QString &)> accepts, std::function<void(const QString &)> open,
                       QObject *parent)
    : QObject(parent), FAccepts(std::move(accepts)), FOpen(std::move(open))
{
}

void TFileDrops::Watch(QWidget *window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (control->acceptDrops() && !control->isWindow())
            control->installEventFilter(this);
    }
}

QStringList TFileDrops::FileNames(const QMimeData &data)
{
    QStringList names;
    const QList<QUrl> urls = data.urls();
    for (const QUrl &url : urls)
        names.append(url.toLocalFile());
    return names;
}

bool TFileDrops::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasUrls())
        return QObject::eventFilter(watched, event);
    const QStringList names = FileNames(*drop->mimeData());
    if (names.isEmpty() || !FAccepts(names.front())) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        FOpen(names.front());
    return true;
}
