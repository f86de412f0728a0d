/*
 * Builds the main window on a scratch folder and swaps each of its dialog hooks for a lambda. Each
 * lambda records what it was offered and returns an answer held in a member field. Tests set the
 * answer field first and then press a button, for instance through Open or SaveAs. Afterwards they
 * check the recorded lists to see what the window asked. WriteDocument lays out a document file so
 * that a test has something to open.
 */
#pragma once
// The main window with every dialog answered by the test: what each was offered, and the answers
// it gives back.

#include "texttool/ImageForm.h"
#include "texttool/Letterwright.h"
#include "texttool/MemoForm.h"
#include "texttool/SCXFrame.h"

#include "TextToolFixture.h"
#include "support/RecordingSink.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

class LetterwrightTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so FDir and FSink already exist when FDir.Path() is
    // passed to the window here.
    LetterwrightTest() : FWindow(FDir.Path())
    {
        FWindow.ChooseOpenFile = [this](const QString &folder) {
            FOpenFolders.append(folder);
            return FOpenAnswer;
        };
        FWindow.ChooseSaveFile = [this](const QString &current) {
            FSaveOffered.append(current);
            // The save hook returns both the path and whether the text type was picked, so
            // FSaveAsText decides the type of the next save.
            return TSaveChoice{FSaveAnswer, FSaveAsText};
        };
        FWindow.AskSaveChanges = [this](const QString &name) {
            FAskedSave.append(name);
            return FSaveChangesAnswer;
        };
        FWindow.AskOverwrite = [this](const QString &fileName) {
            FAskedOverwrite.append(fileName);
            return FOverwriteAnswer;
        };
        FWindow.SCXFrame1->ChooseColor = [this](const QColor &) { return FColorAnswer; };
    }

    QString WriteDocument(const QString &name, const QStringList &header, const QStringList &body,
                          const QStringList &after = {})
    {
        QStringList lines{u"[scrb:init]"_s};
        lines << header << u"[scrb:begin]"_s << body << u"[scrb:end]"_s << after;
        return FDir.WriteLines(name, lines);
    }

    void Open(const QString &path)
    {
        FOpenAnswer = path;
        QTest::mouseClick(FWindow.loadBB, Qt::LeftButton);
    }

    void SaveAs(const QString &path)
    {
        FSaveAnswer = path;
        QTest::mouseClick(FWindow.BitBtn1, Qt::LeftButton);
    }

    QImage Shown() const { return FWindow.ImageForm()->Image1->pixmap().toImage(); }

    // The caption without the placeholder of the modified mark.
    QString Caption() const { return FWindow.windowTitle().remove(u"[*]"_s); }

    TScratchDir FDir;
    TRecordingSink FSink;
    TLetterwright FWindow;
    QString FOpenAnswer;
    QStringList FOpenFolders;
    QString FSaveAnswer;
    bool FSaveAsText = false;
    QStringList FSaveOffered;
    // The defaults are the declining answers: Cancel for saving changes and no for overwriting. A
    // test that wants to go on must set them.
    TSaveAnswer FSaveChangesAnswer = TSaveAnswer::Cancel;
    QStringList FAskedSave;
    bool FOverwriteAnswer = false;
    QStringList FAskedOverwrite;
    QColor FColorAnswer;
};
