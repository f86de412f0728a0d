/*
 * Each test gets its own writable copy of the demo tree in a temporary folder, and windows built
 * from it whose file and message dialogs are lambdas over the fixture's fields. A test sets
 * FChosen, FSaveChoice or FAnswer before it triggers an action. The hooks then report the path the
 * window proposed in FProposed and each name it asked about in FAskedSave. OpenScenario and Drop
 * drive the two ways a scenario reaches the window.
 */
#pragma once
// A main window over a copy of the demo engine folder, with its dialogs answered by the test.

#include "DemoFixture.h"
#include "support/RecordingSink.h"

#include "composer/app/Layerwright.h"
#include "composer/view/ViewForm.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    // Runs before every test, so edits and saves made by one test never reach the next;
    // QTemporaryDir removes the folder when the fixture is destroyed.
    void SetUp() override { CopyTree(QStringLiteral(QM_DEMO_DIR), Engine()); }

    QString Engine() const { return FDir.path(); }
    QString Scenario() const { return Engine() + QStringLiteral("/Scenario/Sample"); }
    QString Summary() const { return Scenario() + QStringLiteral("/Summary.wsm"); }

    // The hooks capture this, so a window made here must not outlive the fixture that made it.
    std::unique_ptr<TLayerwright> MakeWindow(bool mdi = false)
    {
        auto window = std::make_unique<TLayerwright>(Engine(), mdi);
        window->ChooseScenarioFile = [this](const QString &proposed) {
            FProposed = proposed;
            return FChosen;
        };
        // The template dialog is always cancelled, whatever path the window proposes.
        window->ChooseTemplateFile = [this](const QString &proposed) {
            FProposed = proposed;
            return QString();
        };
        window->ChooseSaveFile = [this](const QString &proposed) {
            FProposed = proposed;
            return FSaveChoice;
        };
        window->AskSaveChanges = [this](const QString &name) {
            FAskedSave.append(name);
            return FAnswer;
        };
        // Overwrites are always confirmed, and the about box returns at once, so no modal dialog
        // can block a test.
        window->AskOverwrite = [](const QString &) { return true; };
        window->RunAboutBox = [] {};
        return window;
    }

    // Opens the demo scenario through the dialog.
    void OpenScenario(TLayerwright &window)
    {
        FChosen = Summary();
        window.FileOpen1Execute();
        // An ASSERT failure only returns from this helper; the calling test carries on past it.
        ASSERT_TRUE(window.Paths().ScenarioOpen);
    }

    // As the shell delivers files: a drag entering the window, then the drop when it was accepted.
    static bool Drop(QWidget *target, const QStringList &files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls.append(QUrl::fromLocalFile(file));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused drag-enter means no drop is ever sent, and false tells the caller the window
        // turned the files away.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return true;
    }

    static QUndoStack *Stack(TLayerwright &window) { return window.ViewForm()->Composition().UndoStack(); }

    QTemporaryDir FDir;
    TRecordingSink FSink;
    QString FChosen;
    QString FProposed;
    TSaveAsChoice FSaveChoice;
    // Cancel is the default, so a prompt a test did not expect keeps the changes instead of
    // writing or losing them.
    TSaveAnswer FAnswer = TSaveAnswer::Cancel;
    QStringList FAskedSave;
};
