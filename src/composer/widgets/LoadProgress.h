#pragma once
// The progress of a long open or paste: a dialog that can be cancelled, shown only once the work
// has taken longer than ShowAfterMs. Between steps the program paints and runs its timers; until the
// dialog shows no input is taken, and then only the dialog takes it (it is modal), so nothing can
// edit what is being loaded.

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class TLoadProgress {
public:
    TLoadProgress(QWidget *parent, const QString &label);
    ~TLoadProgress();
    TLoadProgress(const TLoadProgress &) = delete;
    TLoadProgress &operator=(const TLoadProgress &) = delete;

    // Reports `done` steps of `total`; false once the author has cancelled.
    bool Step(int done, int total);

    // How long a load runs before the dialog shows (tests shorten it).
    static inline int ShowAfterMs = 1000;

private:
    std::unique_ptr<QProgressDialog> FDialog;
    QElapsedTimer FSinceEvents;
};
