/*
 * Repacks serialized style records field by field into packed byte arrays. Many target fields sit
 * at odd offsets, so the values are stored byte by byte through the two Put helpers. Each stream
 * reader fills a zeroed local buffer, decodes it even when it is short and returns only whether it
 * was complete, so the output is overwritten on failure too.
 */
#include "controls/foundation/StyleRecords.h"

#include "project/file/ByteFields.h"
#include "render/FontTable.h"
#include "render/RunnerGUIImpl.h"
#include "utility/FileStream.h"

#include <cstring>

namespace KPN {
namespace Controls {

namespace {

using DeSer::U16At;
using DeSer::U32At;

// The result can still be null, so both converters test it before asking for a font or an image.
RunnerGUI* Resolver(RunnerGUI* runner) { return runner ? runner : RunnerGUIImpl::Instance(); }

// Low byte first at any alignment: 0x1234 is stored as 0x34, 0x12.
void PutU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void ConvertTextStyle(VisualProperties& out, const uint8_t* r, RunnerGUI* runner) {
  uint8_t* p = out.bytes.data();
  std::memcpy(p, r, 4);

  // Bits 3 to 5 choose the font style, so 0x0018 asks for bold and italic. The whole word is also
  // kept at byte 21 for later readers.
  const uint16_t flags = U16At(r, 22);
  FontDescription font;
  font.fontIndex = r[4];
  font.italic = (flags >> 4) & 1;
  font.bold = (flags >> 3) & 1;
  font.thirdStyle = (flags >> 5) & 1;
  font.size = U16At(r, 6);
  RunnerGUI* resolver = Resolver(runner);
  const FontResource_t id = resolver ? resolver->GetFontId(font) : FNT_DEFAULT;
  PutU32(p + 4, static_cast<uint32_t>(id));

  std::memcpy(p + 8, r + 8, 12);  // the three colours
  p[20] = r[20];
  PutU16(p + 21, flags);
  PutU16(p + 23, U16At(r, 6));
  p[25] = r[5];
  // The record keeps the offsets in the order 1, 3, 2, 4.
  PutU32(p + 26, U16At(r, 24));
  // The 16-bit offsets are widened without sign: 0xFFF6 becomes 0x0000FFF6. PlaceTextObject
  // narrows percentages again to recover the sign.
  PutU32(p + 30, U16At(r, 28));
  PutU32(p + 34, U16At(r, 26));
  PutU32(p + 38, U16At(r, 30));
}

void ConvertFrameStyle(FrameProperties& out, const uint8_t* r, RunnerGUI* runner) {
  uint8_t* p = out.bytes.data();
  RunnerGUI* resolver = Resolver(runner);
  const ImageResource_t first = resolver ? resolver->GetImage(U16At(r, 0), false) : DUMMY_IMAGE;
  const ImageResource_t second = resolver ? resolver->GetImage(U16At(r, 2), false) : DUMMY_IMAGE;
  PutU32(p + 0, static_cast<uint32_t>(first));
  PutU32(p + 4, static_cast<uint32_t>(second));
  PutU16(p + 8, U16At(r, 4));    // A
  PutU32(p + 10, U32At(r, 8));   // first colour
  PutU32(p + 14, U32At(r, 12));  // second colour
  PutU16(p + 18, U16At(r, 16));  // D
  PutU16(p + 20, U16At(r, 18));  // E
  p[22] = r[6];                  // B
  p[24] = r[20];                 // F
  PutU16(p + 25, U16At(r, 22));  // G
  PutU32(p + 27, U32At(r, 24));  // third colour
  // Offsets 2 and 3 change places on the way: source byte 32 goes to 35 and source byte 30 to 39.
  PutU32(p + 31, U16At(r, 28));  // offset 1
  PutU32(p + 35, U16At(r, 32));  // offset 2
  PutU32(p + 39, U16At(r, 30));  // offset 3
  PutU32(p + 43, U16At(r, 34));  // offset 4
  // Fills the one byte left open between B at 22 and F at 24.
  p[23] = r[7];                  // C
}

}  // namespace Controls

namespace DeSer {

namespace {

// Clears the buffer first, so that bytes the stream does not deliver read
// as zeros.
bool ReadRecord(uint8_t* buffer, uint32_t size, Utility::FileStream& stream) {
  std::memset(buffer, 0, size);
  uint32_t got = 0;
  // A read that reports success but delivers fewer bytes still counts as incomplete.
  return stream.Read(buffer, size, &got) && got == size;
}

}  // namespace

bool ReadTextStyle(Controls::VisualProperties& out, Utility::FileStream& stream, RunnerGUI* runner) {
  uint8_t record[Controls::kTextStyleSize];
  const bool complete = ReadRecord(record, sizeof record, stream);
  Controls::ConvertTextStyle(out, record, runner);
  return complete;
}

bool ReadFrameStyle(Controls::FrameProperties& out, Utility::FileStream& stream, RunnerGUI* runner) {
  uint8_t record[Controls::kFrameStyleSize];
  const bool complete = ReadRecord(record, sizeof record, stream);
  Controls::ConvertFrameStyle(out, record, runner);
  return complete;
}

bool ReadItemReference(ItemReference& out, Utility::FileStream& stream) {
  uint8_t record[12];
  const bool complete = ReadRecord(record, sizeof record, stream);
  out.first = U32At(record, 0);
  out.second = U32At(record, 4);
  // Only bit 0 counts: 3 gives true, 2 gives false.
  out.flag = (record[8] & 1) != 0;
  return complete;
}

bool ReadType6Record(uint8_t (&out)[kType6RecordSize], Utility::FileStream& stream) {
  return ReadRecord(out, kType6RecordSize, stream);
}

}  // namespace DeSer
}  // namespace KPN
