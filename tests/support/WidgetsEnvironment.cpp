// Window tests need a QApplication; test programs that drive widgets link this file so one exists
// (offscreen) for the whole run. Listing the tests does not create it.

#include <QApplication>
#include <QStandardPaths>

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
        // What windows keep between runs (recovery files) goes to a test folder, never the user's.
        QStandardPaths::setTestModeEnabled(true);
    }
    void TearDown() override { FApp.reset(); }

private:
    int FArgc = 1;
    char FName[5] = "test";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApp;
};

[[maybe_unused]] ::testing::Environment *const widgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new TWidgetsEnvironment);

} // namespace
