#pragma once
// The parts window's test bench: a small engine folder on disk, a real view window that receives the
// parts, and the window under test bound to both as the main window binds them.

#include "ComposerFixture.h"

#include "composer/parts/PartsForm.h"
#include "composer/view/ViewForm.h"
#include "composer/widgets/DirListFrame.h"
#include "engine/PathCtrl.h"
#include "pixels/BmpCodec.h"
#include "support/Child.h"
#include "support/RecordingSink.h"
#include "system/MemoryClipboard.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

inline constexpr TColorRef kRed = 0x0000FF;
inline constexpr TColorRef kGreen = 0x00FF00;

// An engine folder: a scenario with pictures, sounds, a settings file and a subfolder, and a picture
// in "data\table".
class TPartsEngine {
public:
    TPartsEngine()
    {
        Picture(QStringLiteral("Scenario/s/red.bmp"), 8, 6, kRed);
        Picture(QStringLiteral("Scenario/s/sub/deep.bmp"), 3, 2, kGreen);
        Picture(QStringLiteral("data/table/green.bmp"), 5, 4, kGreen);
        File(QStringLiteral("Scenario/s/a.wav"), "RIFF");
        File(QStringLiteral("Scenario/s/b.WAV"), "RIFF");
        File(QStringLiteral("Scenario/s/comp.lyr1"), "[init]\r\ncomment=hello parts\r\nwidth=4\r\nheight=4\r\n");
    }
    void Picture(const QString &relative, int width, int height, TColorRef color) const
    {
        QDir().mkpath(QFileInfo(FDir.filePath(relative)).path());
        EXPECT_TRUE(TBmpCodec::Save(FDir.filePath(relative), SolidPicture(width, height, color), TBmpFormat::Bits24));
    }
    void File(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(FDir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString Native(const QString &relative) const { return FDir.filePath(relative); }
    QString ExeDir() const { return FDir.path(); }
    QString ScenarioDir() const { return FDir.path() + QStringLiteral("\\Scenario\\s"); }

private:
    QTemporaryDir FDir;
};

// Installs an in-memory clipboard for the cell formats for one test.
class TClipboardScope {
public:
    TClipboardScope() : FPrevious(ClipboardBytes()) { SetClipboardBytes(&Clipboard); }
    ~TClipboardScope() { SetClipboardBytes(FPrevious); }
    TClipboardScope(const TClipboardScope &) = delete;
    TClipboardScope &operator=(const TClipboardScope &) = delete;
    TMemoryClipboard Clipboard;

private:
    IClipboardBytes *FPrevious;
};

// A colour reference (0x00BBGGRR) as a QImage shows it (0xRRGGBB).
inline QRgb Rgb(TColorRef c)
{
    return (c & 0xFF) << 16 | (c & 0xFF00) | c >> 16;
}

inline TPathCtrl EnginePaths(const QString &exeDir, const QString &scenarioDir)
{
    TPathCtrl paths;
    paths.ExeDir = exeDir;
    paths.ScenarioDir = scenarioDir;
    paths.BrowseDir = scenarioDir;
    paths.ScenarioOpen = true;
    return paths;
}

class PartsFormTest : public ::testing::Test {
protected:
    PartsFormTest() : Document(EnginePaths(Engine.ExeDir(), Engine.ScenarioDir())), View(Document), Parts(Document)
    {
        Parts.SetAddingForm(&View);
        QObject::connect(&View, &TViewForm::partSentToPartsWindow, &Parts, &TPartsForm::ShowInPartsWindow);
        QObject::connect(&Parts, &TPartsForm::reEditRequested,
                         [this](const QString &path, bool clearFirst) { Requests.emplace_back(path, clearFirst); });
        Parts.SetFlagNames({QStringLiteral("f1"), QStringLiteral("Flag2")});
        Parts.ListScenarioFolder();
    }

    // Selects the entry with that caption as the author would, so the list reports it.
    void Select(const QString &caption)
    {
        QListWidget *list = Child<QListWidget>(*Child<TDirListFrame>(Parts, "DirListFrame1"), "cellListView");
        const QList<QListWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        list->setCurrentItem(found.first());
    }
    void TypeName(const QString &name)
    {
        Child<QLineEdit>(Parts, "PartsEdit")->clear();
        QTest::keyClicks(Child<QLineEdit>(Parts, "PartsEdit"), name);
    }
    void Place(const QString &name, const QString &file, int flag = 0)
    {
        Select(file);
        TypeName(name);
        Child<QComboBox>(Parts, "flagCB")->setCurrentIndex(flag);
        QTest::mouseClick(Child<QPushButton>(Parts, "entryBitBtn"), Qt::LeftButton);
    }
    // The part named `name` sent back to the parts window, as "●" does.
    void ReEdit(const QString &name)
    {
        View.SelectOnly(C().IndexOfName(name));
        View.seekBitBtnClick();
    }
    const TImageInfo &PartInfoOf(int index) { return *C().Part(index).Info; }
    TComposition &C() { return View.Composition(); }

    TRecordingSink Sink; // the windows' beeps and messages, where a test installs no sink of its own
    TPartsEngine Engine;
    TCompositionDocument Document;
    TPathCtrl &Paths = Document.Paths();
    TViewForm View;
    TPartsForm Parts;
    std::vector<std::pair<QString, bool>> Requests;
};
