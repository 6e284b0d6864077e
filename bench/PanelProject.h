// The project of the benchmarks that run the whole runtime: tags on one
// simulated PLC whose values all read, the PLC's control and status words,
// and screens of the usual items (a marker in a colour of its own at a
// known place, screen buttons, value fields, shapes, a clock when asked
// for).
#pragma once

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Bench {

// Where the start screens show their marker, in its own colour.
const int kMarkLeft = 40, kMarkTop = 40, kMarkSize = 8;
const uint32_t kMarkColour = 0x20C040;

struct PanelSpec {
  unsigned tags = 40;
  unsigned screens = 3;
  bool clock = false;
  // The communication's update cycle in milliseconds.
  unsigned updateCycle = 100;
  // Alarm bits A0.. at the PLC (messages kept in the history) and, when
  // there are any, a screen after the others with an alarm list.
  unsigned alarms = 0;
  // The alarm history's capacity in entries (0: the runtime's default).
  unsigned alarmHistorySize = 0;
};

// The alarm list of the alarm screen.
const int kAlarmListLeft = 20, kAlarmListTop = 20, kAlarmListRight = 780, kAlarmListBottom = 460;

// The value field of every screen's first tag (the tag named "Tag0" on
// screen 1), where a PLC change shows.
const int kValueLeft = 20, kValueTop = 200, kValueRight = 190, kValueBottom = 250;

inline Fixtures::Bytes PanelStyle(uint32_t background) {
  struct Fixtures::TextStyleRecord style;
  style.backgroundColor = 0xFF000000u | background;
  style.fontSize = 20;
  style.alignment = 0x05;
  const auto bytes = style.Bytes();
  return Fixtures::Bytes(bytes.begin(), bytes.end());
}

inline Fixtures::ItemSpec PanelItem(uint16_t type, uint32_t index, int left, int top, int right, int bottom,
                                    Fixtures::Bytes record, uint8_t kind, std::vector<Fixtures::Bytes> looks) {
  Fixtures::ItemSpec item;
  item.typeId = type;
  item.index = index;
  item.left = int16_t(left), item.top = int16_t(top), item.right = int16_t(right), item.bottom = int16_t(bottom);
  item.frameKind = 4;
  item.appearanceKind = kind;
  item.record = std::move(record);
  item.appearance = std::move(looks);
  return item;
}

const uint32_t kClockPattern = 71;

inline Fixtures::ScreenSpec PanelScreen(uint16_t id, const std::vector<uint32_t>& tags, bool clock) {
  Fixtures::ScreenSpec s;
  s.kind = 5;
  s.name = "Screen" + std::to_string(id);
  uint32_t index = 1;
  // The marker: an indicator of one state in the marker's colour, its
  // colour turned with the screen so that each screen shows as its own.
  const uint32_t mark = id == 1 ? kMarkColour : (0x101010u * (id % 15)) | 0x800000u;
  s.items.push_back(PanelItem(1003, index++, kMarkLeft - 20, kMarkTop - 20, kMarkLeft + 60, kMarkTop + 40,
                              Fixtures::IndicatorRecord(tags[0], true, 1), 1,
                              {Fixtures::BackgroundRecord(0xFF000000u | mark, 0, false)}));
  for (int i = 0; i < 8; ++i) {
    const int x = 120 + (i % 4) * 160, y = 20 + (i / 4) * 80;
    s.items.push_back(PanelItem(1000, index++, x, y, x + 140, y + 60, Fixtures::ScreenButtonRecord(uint16_t(1 + i)), 0,
                                {PanelStyle(0x808080), PanelStyle(0x00C000)}));
  }
  for (size_t i = 0; i < tags.size() && i < 8; ++i) {
    const int x = kValueLeft + int(i % 4) * 190, y = kValueTop + int(i / 4) * 70;
    s.items.push_back(PanelItem(1004, index++, x, y, x + (kValueRight - kValueLeft), y + (kValueBottom - kValueTop),
                                Fixtures::ValueFieldRecord(tags[i], 0, 0), 0,
                                {PanelStyle(0xFFFFFF), PanelStyle(0xFFFFFF), PanelStyle(0xFFFFFF)}));
  }
  for (int i = 0; i < 6; ++i) {
    Fixtures::ItemSpec shape;
    shape.typeId = 3;
    shape.index = index++;
    shape.left = int16_t(20 + i * 120), shape.top = 360, shape.right = int16_t(120 + i * 120), shape.bottom = 460;
    shape.record = Fixtures::ShapeRecord(0xFF000000, 0xFF000000u | (0x102040u * uint32_t(i + 1)), 2);
    s.items.push_back(shape);
  }
  if (clock)
    s.items.push_back(
        PanelItem(1011, index++, 600, 200, 780, 250, Fixtures::ClockRecord(kClockPattern), 0, {PanelStyle(0xFFFFFF)}));
  return s;
}

// Writes the project into dir; the PLC's control words CW0..CW2 and status
// words SW0..SW2 are on its communication, as a PLC program drives them.
inline void WritePanelProject(const std::string& dir, const PanelSpec& spec) {
  Fixtures::ProjectWriter writer("panel");
  Fixtures::Communication comm;
  comm.name = "PLC1";
  comm.extraLines = {"UpdateCycle=" + std::to_string(spec.updateCycle)};
  for (const char* word : {"CW0", "CW1", "CW2", "SW0", "SW1", "SW2"})
    comm.extraLines.push_back(std::string("Value.") + word + "=0");
  for (unsigned i = 0; i < spec.alarms; ++i) comm.extraLines.push_back("Value.A" + std::to_string(i) + "=false");
  writer.AddCommunication(comm);
  Fixtures::TagSpec word;
  word.code = Fixtures::CodeSysUInt16;
  for (std::uint8_t function : {std::uint8_t(0xF0), std::uint8_t(0xF1)})
    for (int i = 0; i < 3; ++i) {
      word.functionId = function;
      writer.AddCommTag(0, (function == 0xF0 ? "CW" : "SW") + std::to_string(i), word);
    }
  // The alarm history's full flag, which the runtime needs.
  Fixtures::TagSpec historyFull;
  historyFull.code = Fixtures::CodeSysBool;
  historyFull.functionId = 130;
  writer.AddTag(historyFull);
  static const uint8_t codes[] = {Fixtures::CodeUInt16, Fixtures::CodeInt32, Fixtures::CodeFloat, Fixtures::CodeBool,
                                  Fixtures::CodeUInt32};
  std::vector<uint32_t> tags;
  for (unsigned i = 0; i < spec.tags; ++i)
    tags.push_back(writer.AddCommTag(0, "Tag" + std::to_string(i), Fixtures::SpecOf(codes[i % sizeof codes])));
  writer.AddHeaderText(kClockPattern, "hh:mm:ss");
  for (unsigned s = 1; s <= spec.screens; ++s) {
    std::vector<uint32_t> some;
    for (unsigned k = 0; k < 8; ++k) some.push_back(tags[((s - 1) * 8 + k) % tags.size()]);
    writer.AddScreenFile(uint16_t(s), "Screen_" + std::to_string(s) + ".kvs",
                         Fixtures::BuildScreenFile(PanelScreen(uint16_t(s), some, spec.clock)), 0, 0);
  }
  if (spec.alarms > 0) {
    for (unsigned i = 0; i < spec.alarms; ++i) {
      Fixtures::TagSpec bit = Fixtures::SpecOf(Fixtures::CodeBit);
      bit.alarmFlags = 0x06;
      bit.alarmSeverity = 2;
      bit.alarmTextId = 501 + i;
      writer.AddLanguageText(1, 501 + i, "Alarm " + std::to_string(i));
      writer.AddCommTag(0, "A" + std::to_string(i), bit);
    }
    Fixtures::ScreenSpec alarms;
    alarms.kind = 5;
    alarms.name = "Alarms";
    alarms.items.push_back(PanelItem(1009, 1, kAlarmListLeft, kAlarmListTop, kAlarmListRight, kAlarmListBottom,
                                     Fixtures::AlarmListBytes(Fixtures::AlarmListSpec()), 0, {}));
    const uint16_t id = uint16_t(spec.screens + 1);
    writer.AddScreenFile(id, "Screen_" + std::to_string(id) + ".kvs", Fixtures::BuildScreenFile(alarms), 0, 0);
  }
  if (spec.alarmHistorySize > 0) {
    writer.SetHeaderByte(124, std::uint8_t(spec.alarmHistorySize & 0xFF));
    writer.SetHeaderByte(125, std::uint8_t((spec.alarmHistorySize >> 8) & 0xFF));
  }
  writer.SetStartScreen(1);
  writer.WriteTo(dir);
}

}  // namespace Bench
