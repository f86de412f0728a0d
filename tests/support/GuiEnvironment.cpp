// Text drawing needs a QGuiApplication; test programs that draw text link this file so one exists
// (offscreen) for the whole run. Listing the tests does not create it.

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QGuiApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
    }
    void TearDown() override { FApp.reset(); }

private:
    int FArgc = 1;
    char FName[5] = "test";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QGuiApplication> FApp;
};

[[maybe_unused]] ::testing::Environment *const guiEnvironment =
    ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace
