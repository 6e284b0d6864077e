// The screen of the click tests of the web visualisation: one button writes
// 42 into the tag "Target", which the runtime shares with its web processes,
// the other 7 into "Own", which is the runtime's alone; both on the
// simulated PLC, whose record file shows what the runtime wrote.
#pragma once

#include "KdxPicture.h"
#include "KdxPlc.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"

#include <sstream>
#include <string>
#include <vector>

namespace VisuTest {

struct ClickScreen {
  AppTest::Box shared{200, 200, 360, 260};
  AppTest::Box own{400, 200, 560, 260};
};

inline Fixtures::ProjectWriter ClickProject(const AppTest::PlcFiles& plc, const ClickScreen& layout) {
  Fixtures::ProjectWriter writer = plc.Project("visuclick", {"Value.Target=0", "Value.Own=0"});
  Fixtures::TagSpec shared = Fixtures::SpecOf(Fixtures::CodeUInt16);
  shared.options = 0x04;
  const std::uint32_t target = writer.AddCommTag(0, "Target", shared);
  const std::uint32_t own = writer.AddCommTag(0, "Own", Fixtures::SpecOf(Fixtures::CodeUInt16));
  struct Fixtures::TextStyleRecord style;
  style.backgroundColor = 0xFF808080u;
  style.fontSize = 20;
  const auto look = style.Bytes();
  const Fixtures::Bytes bytes(look.begin(), look.end());
  Fixtures::ScreenSpec screen;
  screen.kind = 5;
  screen.name = "Click";
  screen.items.push_back(
      AppTest::ItemAt(1002, 1, layout.shared, Fixtures::ValueButtonRecord(target, 2, 0, 42, 0), 0, {bytes, bytes}));
  screen.items.push_back(
      AppTest::ItemAt(1002, 2, layout.own, Fixtures::ValueButtonRecord(own, 2, 0, 7, 0), 0, {bytes, bytes}));
  writer.AddScreenFile(1, "Click_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
  writer.SetStartScreen(1);
  return writer;
}

// The values the runtime wrote into the address, in order.
inline std::vector<long> WritesOf(const AppTest::PlcFiles& plc, const std::string& address) {
  std::vector<long> values;
  std::istringstream text(plc.Record());
  const std::string prefix = "write " + address + "=";
  for (std::string line; std::getline(text, line);)
    if (line.compare(0, prefix.size(), prefix) == 0) values.push_back(std::stol(line.substr(prefix.size())));
  return values;
}

}  // namespace VisuTest
