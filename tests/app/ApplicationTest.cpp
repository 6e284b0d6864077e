// The run sequence as a derived program sees it: exit codes, the fatal
// boxes and the splash singleton.
#include "AppTestSupport.h"
#include "MessageBoxRecorder.h"

#include "app/Application.h"
#include "app/SplashScreen.h"
#include "app/project/Project.h"
#include "utility/ShutDownError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A program whose argument step fails the way the test asks.
class ThrowingApp : public Application {
public:
    enum Kind { DefaultShutDown, TextShutDown, StdError, Unknown, ArgumentsFail };
    explicit ThrowingApp(Kind kind) : Application({"kdx"}, nullptr, 1), kind_(kind) {}

protected:
    bool CreateProgramArguments(int& exitCode) override {
        switch (kind_) {
        case DefaultShutDown:
            throw ShutDownError();
        case TextShutDown:
            throw ShutDownError("KDX already running");
        case StdError:
            throw std::runtime_error("boom");
        case Unknown:
            throw 42;
        case ArgumentsFail:
            exitCode = 4;
            return false;
        }
        return false;
    }

private:
    Kind kind_;
};

class RunSequence : public ::testing::Test {
protected:
    void SetUp() override { AppTest::DeviceDir(); }
    MessageBoxRecorder boxes;
};

TEST_F(RunSequence, SilentShutDownErrorEndsWithFiveAndShowsNothing) {
    EXPECT_EQ(5, ThrowingApp(ThrowingApp::DefaultShutDown).Run());
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(RunSequence, ShutDownErrorWithTextShowsTheFatalBox) {
    EXPECT_EQ(5, ThrowingApp(ThrowingApp::TextShutDown).Run());
    ASSERT_EQ(1u, boxes.texts.size());
    EXPECT_EQ("Fatal Application Error", boxes.captions[0]);
    EXPECT_EQ("An unrecoverable error occurred 'KDX already running'. Executing clean shutdown.", boxes.texts[0]);
    EXPECT_EQ(0x09u, boxes.styles[0]);
}

TEST_F(RunSequence, OtherFailuresAreShownAndLeaveRun) {
    EXPECT_THROW(ThrowingApp(ThrowingApp::StdError).Run(), std::runtime_error);
    EXPECT_THROW(ThrowingApp(ThrowingApp::Unknown).Run(), int);
    ASSERT_EQ(2u, boxes.texts.size());
    EXPECT_EQ("An unrecoverable error occurred 'boom'. Executing clean shutdown.", boxes.texts[0]);
    EXPECT_EQ("An unrecoverable error occured. Executing clean shutdown.", boxes.texts[1]);
}

TEST_F(RunSequence, ArgumentStepDecidesTheExitCode) {
    EXPECT_EQ(4, ThrowingApp(ThrowingApp::ArgumentsFail).Run());
    Application::ShowFatalError("");
    EXPECT_EQ("An unrecoverable error occurred ''. Executing clean shutdown.", boxes.texts.back());
}

bool AppTestWaitForChange(const SplashScreenModelWin& model, int from) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        if (model.GetIndicatorGap() != from) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SplashTest : public ::testing::Test {
protected:
    void TearDown() override { Splash::Destroy(); }
};

TEST_F(SplashTest, CallsWithoutSplashDoNothing) {
    Splash::SetText("x");
    Splash::Repaint();
    Splash::Hide();
    Splash::Recreate(true, true);
    EXPECT_FALSE(Splash::GetModel());
}

TEST_F(SplashTest, HideThenRecreateBringsTheAlternateLook) {
    Splash::Install(boost::make_shared<SplashScreenModelWin>(false, false, 800));
    auto win = boost::dynamic_pointer_cast<SplashScreenModelWin>(Splash::GetModel());
    ASSERT_TRUE(win);
    EXPECT_EQ(101, win->GetBitmap());
    Splash::SetText("Booting runtime...");
    EXPECT_EQ("Booting runtime...", win->GetText());
    // A second install keeps the first model.
    Splash::Install(boost::make_shared<SplashScreenModelNull>());
    EXPECT_EQ(win, Splash::GetModel());
    Splash::Hide();
    EXPECT_TRUE(boost::dynamic_pointer_cast<SplashScreenModelNull>(Splash::GetModel()));
    Splash::SetText("after hide");
    EXPECT_EQ("Booting runtime...", win->GetText());
    Splash::Recreate(true, true);
    auto again = boost::dynamic_pointer_cast<SplashScreenModelWin>(Splash::GetModel());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsAlternate());
    EXPECT_TRUE(again->GetBitmap() == 112 || again->GetBitmap() == 113);
}

TEST_F(SplashTest, SizeChoosesBitmapAndLayout) {
    struct Row {
        int width;
        bool alternate;
        int bitmap;
        int progressX;
    };
    const Row rows[] = {{320, false, 108, 7}, {449, true, 113, 7}, {450, false, 101, 10}, {800, true, 112, 10}};
    for (const Row& r : rows) {
        int bitmap = 0;
        const SplashScreenModelWin::Layout& layout = SplashScreenModelWin::LayoutFor(r.width, r.alternate, bitmap);
        EXPECT_EQ(r.bitmap, bitmap) << r.width;
        EXPECT_EQ(r.progressX, layout.progressX) << r.width;
    }
}

TEST_F(SplashTest, IndicatorGapMovesAndTheThreadStops) {
    SplashScreenModelWin model(false, false, 800);
    const int first = model.GetIndicatorGap();
    EXPECT_TRUE(AppTestWaitForChange(model, first));
}

} // namespace

namespace {

// The display size: the project's header words, the browser's in a web
// process, the standard panel size when neither names one.
class DisplaySize : public Application {
public:
    DisplaySize() : Application({"kdx"}, nullptr, 1) {}
    using Application::GetDisplaySize;
};

TEST(DisplaySizeTest, ProjectOrBrowserOrStandardSize) {
    int mode = 0;
    Project facade(false, false, false, false, &mode);
    uint8_t header[656] = {};
    struct Case {
        uint16_t projectWidth, projectHeight;
        uint32_t browserWidth, browserHeight;
        bool web;
        int width, height;
    };
    const Case cases[] = {
        {1024, 600, 0, 0, false, 1024, 600},
        {1024, 600, 1280, 720, true, 1280, 720},
        {1024, 600, 0, 0, true, 800, 480},
        {0, 600, 0, 0, false, 800, 480},
    };
    for (const Case& c : cases) {
        header[72] = uint8_t(c.projectWidth);
        header[73] = uint8_t(c.projectWidth >> 8);
        header[74] = uint8_t(c.projectHeight);
        header[75] = uint8_t(c.projectHeight >> 8);
        facade.SetDisplayWidth(c.browserWidth);
        facade.SetDisplayHeight(c.browserHeight);
        int width = -1, height = -1;
        DisplaySize::GetDisplaySize(header, facade, c.web, width, height);
        EXPECT_EQ(c.width, width) << c.projectWidth << " " << c.web;
        EXPECT_EQ(c.height, height);
    }
}

} // namespace
