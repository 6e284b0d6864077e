#pragma once
// kdx on a private virtual display with a simulated PLC, operated with real
// clicks (xdotool): the fixture that the end-to-end tests of screens share.
// A test writes its project in WriteProject, starts kdx, clicks, and watches
// the PLC, the debug log and the display.

#include "AppTestSupport.h"
#include "KdxPicture.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AppTest {

class KdxOnDisplay : public ::testing::Test, protected KdxDirs {
 protected:
  using Picture = Fixtures::VirtualDisplay::Picture;

  // prefix names the work folder and kept screenshots; clicks: the test
  // needs xdotool.
  explicit KdxOnDisplay(const std::string& prefix, bool clicks = true);
  void SetUp() override;
  void TearDown() override;
  virtual void WriteProject() = 0;

  // kdx on the display with its debug log at Debug4; more: further
  // arguments and environment entries.
  void Start(const std::vector<std::string>& moreArguments = {}, const std::vector<std::string>& moreEnv = {});
  // Waits until the first screen is shown (or kdx ended).
  bool WaitForFirstScreen(int timeoutMs = 60000);

  int Xdotool(const std::string& args) const;
  // kdx drops a mouse move that follows the last one within 50 ms and
  // takes a press where the last move it kept went: the pointer rests
  // before it is pressed, as an operator's finger does.
  void Press(const Box& b) const;
  void Release() const;
  void Click(const Box& b) const;
  void ClickAt(int x, int y) const;
  // Keys typed as xdotool names them, with a pause after each.
  void Type(const std::string& keys, int delayMs = 60) const;
  // Clicks the button and waits for the pop-up it opens: the area of one
  // colour of the pop-up's size, given in `shown`.
  bool OpenPopup(const Box& button, uint32_t colour, int width, int height, Box& shown);

  std::string Log() const;
  bool Logged(const std::string& text, int timeoutMs = 20000) const;
  bool PlcGets(const std::string& address, long value, int timeoutMs = 20000);
  // Captures the display until the check holds; on a time-out the last
  // picture is kept as a PNG named after the fixture and the step.
  bool Watch(const std::string& name, int timeoutMs, const std::function<bool(const Picture&)>& check) const;

  std::unique_ptr<Fixtures::VirtualDisplay> display;
  std::unique_ptr<KdxProcess> process;
  PlcFiles plc;
  std::string logPath;

 private:
  std::string m_prefix;
  bool m_clicks;
};

}  // namespace AppTest
