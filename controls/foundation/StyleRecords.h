// Readers of the two small appearance records that many screen items share:
// the 32-byte text style record and the 36-byte frame style record. They
// turn the serialized records into the packed records the controls keep
// (VisualProperties, FrameProperties), resolving the text style's font
// through the runner's font table and the frame style's two image numbers
// through the runner's image table on the way.
//
// Every function takes the runner that resolves fonts and images; null
// means the process's runner, and without one fonts stay the kit's default
// font and images stay null.
#pragma once

#include "controls/foundation/FrameProperties.h"
#include "controls/foundation/VisualProperties.h"

#include <cstddef>
#include <cstdint>

class RunnerGUI;

namespace KPN {
namespace Utility {
class FileStream;
}

namespace Controls {

const std::size_t kTextStyleSize = 32;
const std::size_t kFrameStyleSize = 36;

// From a text style record that lies inside a record already read.
void ConvertTextStyle(VisualProperties& out, const uint8_t* record, RunnerGUI* runner = nullptr);
// From a frame style record that lies inside a record already read.
void ConvertFrameStyle(FrameProperties& out, const uint8_t* record, RunnerGUI* runner = nullptr);

}  // namespace Controls

namespace DeSer {

// Reads the record from the stream and converts it; bytes the stream does
// not deliver convert as zeros. False when the stream delivered fewer
// bytes than the record has.
bool ReadTextStyle(Controls::VisualProperties& out, Utility::FileStream& stream, RunnerGUI* runner = nullptr);
bool ReadFrameStyle(Controls::FrameProperties& out, Utility::FileStream& stream, RunnerGUI* runner = nullptr);

// What an item's attachment record holds: two values and a flag.
struct ItemReference {
  uint32_t first = 0;
  uint32_t second = 0;
  bool flag = false;
};
// 12 bytes: two 32-bit values, a flags byte (bit 0), three bytes not read.
bool ReadItemReference(ItemReference& out, Utility::FileStream& stream);

// The 34-byte record of screen object type `ItemType::Polygon`, kept unchanged.
const std::size_t kType6RecordSize = 34;
bool ReadType6Record(uint8_t (&out)[kType6RecordSize], Utility::FileStream& stream);

}  // namespace DeSer
}  // namespace KPN
