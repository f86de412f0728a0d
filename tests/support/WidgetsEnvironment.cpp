// Window tests need a QApplication; test programs that drive widgets link this file so one exists
// (offscreen) for the whole run. Listing the tests does not create it.

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TWidgetsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        FApp = std::make_unique<QApplication>(FArgc, FArgv);
        // What the windows keep (settings, recovery files, thumbnails) goes to a folder of this
        // run, never the user's nor another test program's.
        FSettings = std::make_unique<QTemporaryDir>();
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, (FSettings->path() + u'/' + QString::fromLatin1(name)).toLocal8Bit());
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, FSettings->path());
    }
    void TearDown() override
    {
        FApp.reset();
        FSettings.reset();
    }

private:
    int FArgc = 1;
    char FName[5] = "test";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApp;
    std::unique_ptr<QTemporaryDir> FSettings;
};

[[maybe_unused]] ::testing::Environment *const widgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new TWidgetsEnvironment);

} // namespace
