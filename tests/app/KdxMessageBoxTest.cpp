// kdx's message boxes on a private virtual display that has the X core
// fonts, where they are real windows: the box of a bad option, whose usage
// text is long, stays inside the screen with all its lines.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kScreenWidth = 1024, kScreenHeight = 768;

class KdxMessageBox : public ::testing::Test, protected AppTest::KdxDirs {
protected:
    KdxMessageBox() : AppTest::KdxDirs("kaveno-box") {}
    void SetUp() override {
        if (!Fixtures::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb missing";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
        display.reset(new Fixtures::VirtualDisplay(true));
        ASSERT_TRUE(display->Ok()) << "no virtual display";
        if (Run("xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' | head -n 1").empty())
            GTEST_SKIP() << "no X core fonts (scripts/install-deps installs xfonts-base)";
    }
    void TearDown() override {
        AppTest::EndProcess(process);
        display.reset();
    }
    std::string Run(const std::string& command) const {
        std::string out;
        if (FILE* p = popen(("DISPLAY=" + display->Name() + " " + command + " 2>/dev/null").c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, p)) out += buffer;
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    std::unique_ptr<Fixtures::VirtualDisplay> display;
    std::unique_ptr<AppTest::KdxProcess> process;
};

}  // namespace

TEST_F(KdxMessageBox, TheBadOptionBoxFitsTheScreen) {
    std::vector<std::string> shown = env;
    shown.push_back("DISPLAY=" + display->Name());
    shown.push_back("SDL_VIDEODRIVER=x11");
    process.reset(new AppTest::KdxProcess({"-bogus"}, work, shown));
    // The box's window among the top-level ones (its id in hexadecimal
    // first on its line).
    std::string box;
    ASSERT_TRUE(AppTest::WaitFor(20000, [&] {
        std::istringstream tree(Run("xwininfo -root -children"));
        std::string line;
        while (std::getline(tree, line))
            if (line.find(" \"Invalid program argument\"") != std::string::npos)
                box = std::to_string(std::stoul(line, nullptr, 16));
        return !box.empty() || !process->IsRunning();
    })) << process->Stderr();
    ASSERT_FALSE(box.empty()) << process->Stderr();
    // "Position: X,Y (screen: 0)" and "Geometry: WxH".
    int x = -1, y = -1, width = 0, height = 0;
    ASSERT_TRUE(AppTest::WaitFor(5000, [&] {
        std::istringstream geometry(Run("xdotool getwindowgeometry " + box));
        std::string line;
        while (std::getline(geometry, line)) {
            std::sscanf(line.c_str(), " Position: %d,%d", &x, &y);
            std::sscanf(line.c_str(), " Geometry: %dx%d", &width, &height);
        }
        return width > 0 && height > 0;
    }));
    EXPECT_LE(width, kScreenWidth);
    EXPECT_GE(x, 0);
    EXPECT_LE(x + width, kScreenWidth) << "the box reaches beyond the screen's right edge";
    EXPECT_LE(y + height, kScreenHeight);
    Run("xdotool key --window " + box + " Return");
    EXPECT_EQ(4, process->Wait(20000)) << process->Stderr();
}
