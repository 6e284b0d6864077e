// kdx on the demo plant for end-to-end tests: the plant at speed (the pump
// fills the tank in about five seconds, which empties as fast without it),
// its simulated PLC driven and recorded through its control and record
// files, the way between its screens, and what its pictures show (the
// tank's liquid, an open keyboard).
#pragma once

#include "KdxOnDisplay.h"

#include "tests/fixtures/DemoPlant.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace AppTest {

class KdxOnDemoPlant : public KdxOnDisplay {
 protected:
  using L = Fixtures::DemoPlantLayout;

  explicit KdxOnDemoPlant(const std::string& prefix) : KdxOnDisplay(prefix) {}

  void WriteProject() override { Fixtures::MakeDemoPlant(project, Options()); }
  // The plant's options; a test that needs others starts from these.
  virtual Fixtures::DemoPlantOptions Options() const {
    Fixtures::DemoPlantOptions options;
    options.fillRate = 20;
    options.drainRate = 20;
    options.temperatureLag = 1;
    options.updateCycle = 20;
    options.commLines = {"ControlFile=" + plc.controlFile, "RecordFile=" + plc.recordFile};
    return options;
  }

  // Shows the screen through its button of the navigation bar and waits
  // for the runtime to log it.
  bool Open(std::uint16_t screen, const std::string& name) {
    const std::size_t before = Count(name + "\t");
    Click(L::NavigationButton(screen));
    return WaitFor(20000, [&] { return Count(name + "\t") > before; });
  }
  // How often the text stands in the debug log.
  std::size_t Count(const std::string& text) const {
    const std::string log = Log();
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
};

// The top row of the liquid in the tank's middle column; the tank's bottom
// when it is empty.
inline int LiquidTop(const Fixtures::VirtualDisplay::Picture& p) {
  using L = Fixtures::DemoPlantLayout;
  const int x = L::kTank.X();
  int top = L::kTank.bottom - 2;
  while (top > L::kTank.top && !Near(p.At(x, top - 1), 0xFFFFFF, 30) && !Near(p.At(x, top - 1), 0x000000, 30)) --top;
  return top;
}

// A keyboard of the plant is shown: its dark ground between the keys,
// wherever it was placed.
inline bool KeyboardShown(const Fixtures::VirtualDisplay::Picture& p) {
  using L = Fixtures::DemoPlantLayout;
  int ground = 0;
  for (int y = 0; y < L::kHeight; y += 2)
    for (int x = 0; x < L::kWidth; x += 2)
      if (Near(p.At(x, y), L::kKeyboardGround, 8)) ++ground;
  return ground > 300;
}

}  // namespace AppTest
