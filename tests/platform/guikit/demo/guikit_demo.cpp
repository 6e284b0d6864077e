// A small window of the GUI kit for the end-to-end tests: a button, a combo
// box and an exit button on a coloured background. It reports clicks and
// selections on stdout and can save each drawn frame as a PNG.
//   guikit_demo [--title TEXT] [--screenshot FILE] [--click X,Y]...
#include "platform/guikit/CFntWrapFreeTypeGL.h"
#include "platform/guikit/CGUIAnimatable.h"
#include "platform/guikit/CGUIButton.h"
#include "platform/guikit/CGUIComboBox.h"
#include "platform/guikit/CGUICommand.h"
#include "platform/guikit/CGUIGeometryObject.h"
#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "platform/guikit/CGUIQuitCmd.h"
#include "platform/guikit/CGUITextField.h"
#include "platform/guikit/CGfxWrapOGLES.h"
#include "platform/guikit/GUIDisplay.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "render/ModelGUI.h"
#include "render/RunnerGUIImpl.h"
#include "screen/WindowCreator.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Prints a line when its command runs. The text comes from a function called at that moment, so it
// shows the state then, not the one at construction.
class Report : public CGUICommand {
 public:
  explicit Report(std::function<std::string()> text) : m_text(std::move(text)) {}
  // The flush of std::endl matters when stdout is a pipe: a waiting test sees the line at once.
  void Do() override { std::cout << m_text() << std::endl; }

 private:
  std::function<std::string()> m_text;
};

// Posts the scripted clicks one after the other once the window shows.
class Clicker : public CGUIAnimatable {
 public:
  Clicker(HWND window, std::vector<std::pair<int, int>> clicks) : m_window(window), m_clicks(std::move(clicks)) {}
  // Posts one click per animation step, and the step after the last click ends the animation.
  void DoAnimate(const eC_Value&) override {
    if (m_next >= m_clicks.size()) {
      StopAnimation();
      return;
    }
    guikit::GUIMessageQueue& queue = guikit::GUIMessageQueue::Instance();
    const LPARAM at = guikit::MakePointParam(m_clicks[m_next].first, m_clicks[m_next].second);
    // Press and release are only queued here, in this order, and reach the window through the
    // message loop like real input. The release carries no button flag, as the button is up by
    // then.
    queue.PostMessage(m_window, guikit::MSG_LBUTTONDOWN, guikit::MK_LBUTTON, at);
    queue.PostMessage(m_window, guikit::MSG_LBUTTONUP, 0, at);
    ++m_next;
  }

 private:
  HWND m_window;
  std::vector<std::pair<int, int>> m_clicks;
  size_t m_next = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  std::string title = "Kaveno GUI kit demo";
  std::vector<std::pair<int, int>> clicks;
  for (int i = 1; i < argc; ++i) {
    // An option that lacks its value fails the test on argc and is skipped without a message, as
    // are unknown arguments.
    if (!std::strcmp(argv[i], "--title") && i + 1 < argc) {
      title = argv[++i];
    } else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (!std::strcmp(argv[i], "--click") && i + 1 < argc) {
      int x = 0, y = 0;
      // Both numbers must be read, otherwise the click is dropped silently.
      if (std::sscanf(argv[++i], "%d,%d", &x, &y) == 2) clicks.emplace_back(x, y);
    }
  }
  // The display comes first, then the window, then the graphics on its handle. Failures end with
  // separate exit codes, 2 for the display and 3 for the graphics context.
  if (!guikit::GUIDisplay::Instance().Open()) {
    std::cerr << "no display\n";
    return 2;
  }
  std::shared_ptr<Wnd::Window> window =
      Wnd::CreateWindowWithGestures("KavenoGuiKitDemo", title, 400, 240, nullptr, nullptr);
  CGfxWrapOGLES gfx(window->GetHandle());
  if (!gfx.IsValid()) {
    std::cerr << "no OpenGL ES context\n";
    return 3;
  }
  gfx.SetCaptureFrames(!screenshot.empty());
  CFntWrapFreeTypeGL fonts;
  Ux::MainLoopServices services;
  Ux::ModelGUI model(window, services);
  Ux::RunnerGUIServices runnerServices;
  {
    // The inner block destroys the runner before the model, the fonts, the graphics and the window
    // it works with.
    RunnerGUIImpl runner(*window, runnerServices);
    // The background is created first so that the objects added later are drawn over it.
    new CGUIGeometryObject(&runner, 0, 0, eC_FromInt(400), eC_FromInt(240), 0xFF2060A0,
                           CGUIGeometryObject::PS_RECTANGLE, eC_FromInt(1), true);
    new CGUITextField(&runner, eC_FromInt(20), eC_FromInt(10), eC_FromInt(200), eC_FromInt(24), "GUI kit demo");
    CGUIButton* button =
        new CGUIButton(&runner, eC_FromInt(20), eC_FromInt(50), eC_FromInt(145), eC_FromInt(30), "Press me");
    // The lambda keeps a plain pointer to the button, so the command must not run after the button
    // is gone.
    button->SetCommand(std::make_shared<Report>([button] { return "clicked: " + button->GetText().ToUTF8(); }));
    CGUIComboBox* combo =
        new CGUIComboBox(&runner, eC_FromInt(200), eC_FromInt(50), eC_FromInt(145), eC_FromInt(32), eC_FromInt(25));
    for (const char* text : {"All", "Communication 0", "Communication 1", "Communication 2"}) {
      // Items are made without a parent and then handed to the combo box.
      CGUIListItem* item = new CGUIListItem(nullptr, 0, 0, eC_FromInt(135), eC_FromInt(32), text);
      item->SetBackgroundColor(0xFFCCCCCC);
      item->SetSelectedColor(0xFF0E98A3);
      combo->AddItem(item);
    }
    combo->SetListHeight(eC_FromInt(128));
    combo->SetSelection(0);
    combo->GetDropButton()->SetImages(3, 3, 3, 3, 3);
    // Nothing may be selected, in which case the line ends after the colon.
    combo->SetCommand(std::make_shared<Report>([combo] {
      return "selected: " + (combo->GetSelectedItem() ? combo->GetSelectedItem()->GetText().ToUTF8() : "");
    }));
    new CGUIButton(&runner, eC_FromInt(20), eC_FromInt(190), eC_FromInt(145), eC_FromInt(30), "Exit",
                   std::make_shared<CGUIQuitCmd>());

    unsigned frames = 0;
    // The hook refers to local variables of this block and may be called only while they exist.
    runner.SetFrameHook([&] {
      ++frames;
      CGUIImageData frame;
      std::vector<uint8_t> png;
      if (!screenshot.empty() && gfx.ReadFrame(frame) && CGUIImageDecoderPNG::Encode(frame, png)) {
        // The PNG goes to a temporary name first. The unnamed stream closes at the end of its
        // statement, and only then does the rename put the complete file in place, so a reader
        // does not meet a half-written one.
        std::string temp = screenshot + ".tmp";
        std::ofstream(temp, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        std::rename(temp.c_str(), screenshot.c_str());
      }
      // Printed once, after the first frame and the attempt to save it, so a test can wait for
      // this line.
      if (frames == 1) std::cout << "ready " << guikit::GUIDisplay::Instance().GetDriverName() << std::endl;
    });
    // Lives on the stack next to the runner and stays valid until Run returns.
    Clicker clicker(window->GetHandle(), clicks);
    if (!clicks.empty()) clicker.StartAnimation(150);
    runner.Run();
  }
  std::cout << "exit" << std::endl;
  return 0;
}
