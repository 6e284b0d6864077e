/*
 * Reads a screen in a fixed order: record, container, value texts, prefetch list, name, then the
 * items one after another. BeginRecord fills m_record, m_fileSize and m_screen, and the later
 * steps take their offsets, bounds and target from them. The factory gets this reader with each
 * item, so that creators can steer the walk through PushContainer, SetCountThisItem and
 * AddDeferredAction. The state of the walk lives in members, so it can stop after one item and go
 * on in the next call.
 */
#include "screen/items/ScreenDeserializer.h"

#include <algorithm>
#include <stdexcept>

#include <boost/make_shared.hpp>

#include "project/file/ByteFields.h"
#include "project/file/FilePrefix.h"
#include "project/format/DisplayableValue.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "screen/items/SerializedItemFactory.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileStream.h"
#include "utility/Log.h"

namespace KPN {
namespace DeSer {

namespace {

const std::size_t kValueTextHeadSize = 8;
const std::size_t kValueReferenceSize = 8;
const std::size_t kPrefetchEntrySize = 4;

// A short read counts as a failure: the callers decode fixed-size buffers and would otherwise take
// bytes that were never filled.
bool ReadExactly(Utility::FileStream& stream, void* destination, uint32_t count) {
  uint32_t got = 0;
  return stream.Read(destination, count, &got) && got == count;
}

// Only the low two bits count, and 2 and 3 both give 4. A selector of 5 is taken as 1 and gives 5.
uint8_t UnitDisplayMode(uint8_t selector) {
  switch (selector & 3) {
    case 0: return 0;
    case 1: return 5;
    default: return 4;
  }
}

// An optional sign, then at least one digit, nothing else.
bool ParsePlaceholderIndex(const std::string& text, long long& index) {
  // i is the first digit's place. Empty text and a lone sign both leave it at the end and are
  // refused.
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size()) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // The cap keeps value * 10 within range however many digits follow, and a capped index still
    // lies far beyond the at most 255 values a value text can have.
    value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 40);
  }
  index = text[0] == '-' ? -value : value;
  return true;
}

}  // namespace

// Parts keep the order of the text: a literal part holds an index into literals, a value part the
// shared value itself. With one value, "A<%0>B" gives literal "A", the value, literal "B"; "<%7>"
// gives the literal "N/A"; "<%x>" stays as written.
Controls::ValueTextTemplate BuildValueTextTemplate(const std::string& text,
                                                   const std::vector<boost::shared_ptr<DisplayableValue>>& values) {
  Controls::ValueTextTemplate result;
  result.values = values;
  auto addLiteral = [&result](const std::string& piece) {
    Controls::ValueTextTemplate::Part part;
    part.literal = static_cast<int>(result.literals.size());
    result.literals.push_back(piece);
    result.parts.push_back(part);
  };
  // cursor is the start of the text not yet put into a part; open is the placeholder start being
  // tried.
  std::size_t cursor = 0;
  std::size_t open = text.find("<%");
  while (open != std::string::npos) {
    if (cursor < open) {
      addLiteral(text.substr(cursor, open - cursor));
      cursor = open;
    }
    const std::size_t close = text.find('>', open);
    const std::size_t nextOpen = text.find("<%", open + 1);
    // The ">" must come before the next "<%", else this opening is plain text. In "<%<%0>" the
    // first "<%" is passed over and becomes a literal when the second one is handled.
    if (close != std::string::npos && (nextOpen == std::string::npos || nextOpen > close)) {
      const std::string content = text.substr(open + 2, close - open - 2);
      // An empty placeholder "<%>" adds no part and vanishes from the text.
      if (!content.empty()) {
        long long index = 0;
        if (!ParsePlaceholderIndex(content, index)) {
          addLiteral(text.substr(open, close - open + 1));
        } else if (index < 0 || index >= static_cast<long long>(values.size())) {
          addLiteral("N/A");
        } else {
          Controls::ValueTextTemplate::Part part;
          part.value = values[static_cast<std::size_t>(index)];
          result.parts.push_back(part);
        }
      }
      cursor = close + 1;
      open = text.find("<%", cursor);
    } else {
      open = nextOpen;
    }
  }
  // The tail also holds an opening that is never closed: "a<%1" ends as the literals "a" and
  // "<%1".
  if (cursor < text.size()) addLiteral(text.substr(cursor));
  return result;
}

uint8_t TranslatePrefetchKind(uint8_t stored) {
  static const uint8_t kKinds[] = {2, 1, 7, 3, 8, 4, 9, 5, 10, 6, 11, 12, 13};
  return stored < sizeof(kKinds) ? kKinds[stored] : stored;
}

// Reads nothing yet. Environment, stream and factory are kept as references and must outlive the
// reader.
ScreenDeserializer::ScreenDeserializer(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment,
                                       Utility::FileStream& stream, uint16_t screenId, int expectedKind,
                                       Context context, const SerializedItemFactory& factory, PrefetchSettings prefetch)
    : m_owner(owner),
      m_environment(environment),
      m_stream(stream),
      m_screenId(screenId),
      m_expectedKind(expectedKind),
      m_context(context),
      m_factory(factory),
      m_prefetch(prefetch) {}

ScreenDeserializer::~ScreenDeserializer() = default;

// Count 0 asks for the items still left, so Load may also finish a screen begun with LoadStep.
bool ScreenDeserializer::Load() {
  if (!m_recordRead && !ReadScreenRecord()) return false;
  return DeserializeItems(m_stream, m_screen->GetComposite(), *m_screen, m_context, 0, false);
}

// Repeat while HasMore. The first call reads the record and one item; for a screen without items
// it reads just the record and runs the deferred actions.
bool ScreenDeserializer::LoadStep() {
  if (!m_recordRead && !ReadScreenRecord()) return false;
  return DeserializeItems(m_stream, m_screen->GetComposite(), *m_screen, m_context, 1, true);
}

// The size is kept in m_fileSize because the later checks of offsets and counts measure against
// it. A file shorter than the record fails here with m_record cleared.
bool ScreenDeserializer::ReadRecordBytes() {
  if (!m_stream.GetContentSize(m_fileSize)) return false;
  m_record.Clear();
  return m_fileSize >= ScreenRecord::kSize && m_stream.Seek(0) &&
         ReadExactly(m_stream, m_record.Data(), ScreenRecord::kSize);
}

// The setters need the container from BeginRecord and so stand between it and FinishRecord. Of the
// flag byte only bit 0 is used.
bool ScreenDeserializer::ReadScreenRecord() {
  if (!BeginRecord()) return false;
  Controls::ScreenContainerBuildAbs& screen = *m_screen;
  screen.SetPropertyA(m_record.U16(ScreenRecord::kPropertyA));
  screen.SetOptionWord(m_record.U32(ScreenRecord::kOptionWord));
  screen.SetEnterScript(m_record.U16(ScreenRecord::kEnterScript));
  screen.SetLeaveScript(m_record.U16(ScreenRecord::kLeaveScript));
  screen.SetPropertyB(m_record.U16(ScreenRecord::kPropertyB));
  screen.SetInactivityTimeout(m_record.U16(ScreenRecord::kInactivityTimeout));
  screen.SetSecondTimeout(m_record.U16(ScreenRecord::kSecondTimeout));
  screen.SetHelpScreenId(m_record.U16(ScreenRecord::kHelpScreen));
  screen.SetFlagBit((m_record.U8(ScreenRecord::kFlag) & 1) != 0);
  return FinishRecord();
}

bool ScreenDeserializer::BeginRecord() {
  if (!ReadRecordBytes()) return false;
  if (m_expectedKind != -1 && m_expectedKind != m_record.Kind()) return false;
  // The item list must hold at least a header per item, behind the screen
  // record: an item read out of the record would be the record's bytes taken
  // for an item.
  const uint16_t items = m_record.ItemCount();
  const uint32_t firstItem = m_record.U32(ScreenRecord::kFirstItemOffset);
  if (items != 0 && (firstItem < ScreenRecord::kSize || !FitsInFile(firstItem, items, ObjectHeader::kSize, m_fileSize)))
    return false;
  // A container from an earlier attempt that failed later on is used again. Only kind 34, the
  // sub-screen kind, gets the owner as its parent too; other kinds get null there.
  if (!m_screen) {
    CGUICompositeObject* parent = m_record.Kind() == 34 ? m_owner : nullptr;
    m_screen =
        m_environment.GetContainerMaker().MakeScreen(m_owner, m_record.Rect(), m_screenId, m_record.Kind(), parent);
    if (!m_screen) return false;
  }
  return true;
}

// m_recordRead is set last: after a failure the next Load or LoadStep starts again at the record.
// An unreadable prefetch list only raises a system message and the screen goes on loading.
bool ScreenDeserializer::FinishRecord() {
  SetItemsRemaining(m_record.ItemCount());
  if (!DeserializeValueTexts(m_stream)) return false;
  if (ReadsPrefetchList() && !ReadPrefetchList())
    SystemMessage::CannotReadFile(m_environment.GetPrefetchFilePath(), SystemMessage::ActionContinue);
  if (!ReadName()) return false;
  m_recordRead = true;
  return true;
}

// Never fails the screen: a name that is absent or cannot be reached becomes an empty one.
bool ScreenDeserializer::ReadName() {
  const uint32_t offset = m_record.U32(ScreenRecord::kNameOffset);
  uint32_t length = m_record.U16(ScreenRecord::kNameLength);
  std::string name;
  // A name that runs past the end of the file is cut where the file ends.
  if (length != 0 && offset < m_fileSize && m_stream.Seek(offset)) {
    // The offset is below the file size here, so the difference cannot wrap. A length of 40 at
    // offset 1000 in a file of 1010 bytes becomes 10.
    length = static_cast<uint32_t>(std::min<uint64_t>(length, m_fileSize - offset));
    name.resize(length);
    uint32_t got = 0;
    m_stream.Read(&name[0], length, &got);
    // Keeps just the bytes delivered; got stays the measure even when the read fails.
    name.resize(got);
  }
  m_screen->SetName(name);
  return true;
}

// The texts lie back to back, each a head of 8 bytes and 8 more per reference, so one seek is
// enough; a text with 3 references takes 32 bytes. The check here covers the heads only, since the
// reference counts are known only as each head is read.
bool ScreenDeserializer::DeserializeValueTexts(Utility::FileStream& stream) {
  const uint16_t count = m_record.U16(ScreenRecord::kValueTextCount);
  if (count == 0) return true;
  const uint32_t offset = m_record.U32(ScreenRecord::kValueTextOffset);
  if (!FitsInFile(offset, count, kValueTextHeadSize, m_fileSize) || !stream.Seek(offset)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    Controls::ValueTextTemplate text;
    if (!ReadValueText(stream, text)) return false;
    m_screen->SetValueText(i, text);
  }
  return true;
}

// Starts at the current stream position and leaves it at the next text. The head gives the text id
// (bytes 0 to 3) and the reference count (byte 4). The references become values in file order,
// which is the order the placeholder indexes count in.
bool ScreenDeserializer::ReadValueText(Utility::FileStream& stream, Controls::ValueTextTemplate& text) {
  uint8_t head[kValueTextHeadSize];
  if (!ReadExactly(stream, head, sizeof head)) return false;
  const uint8_t references = head[4];
  if (!FitsInFile(stream.GetPosition(), references, kValueReferenceSize, m_fileSize)) return false;
  std::vector<boost::shared_ptr<DisplayableValue>> values;
  values.reserve(references);
  const ConversionTable* table = m_environment.GetUnitConversionTable();
  for (uint8_t i = 0; i < references; ++i) {
    uint8_t reference[kValueReferenceSize];
    if (!ReadExactly(stream, reference, sizeof reference)) return false;
    values.push_back(boost::make_shared<DisplayableValue>(U32At(reference, 0), uint8_t(0), table, U16At(reference, 4),
                                                          UnitDisplayMode(reference[6])));
  }
  text = BuildValueTextTemplate(m_environment.GetText(U32At(head, 0)), values);
  return true;
}

// False means a prefetch file that cannot be opened, is not valid or is too short for its entries.
// The file's header is checked even when prefetching is off, so a bad file is still reported.
bool ScreenDeserializer::ReadPrefetchList() {
  // A screen that the index does not list has nothing to load ahead: only a
  // file that cannot be read is a fault.
  uint16_t count = 0;
  uint32_t offset = 0;
  if (!m_environment.GetPrefetchIndex(m_screenId, count, offset)) return true;
  Utility::FileStream file;
  const std::string path = m_environment.GetPrefetchFilePath();
  if (!file.Open(path, Utility::FileStream::ModeRead)) return false;
  if (!Utility::IsFileHeaderValid(file, FileKindFetch)) return false;
  if (!m_prefetch.on) return true;
  uint32_t number = count;
  // The setting only lowers the number: 80 entries with a limit of 50 give 50, 20 stay 20.
  if (m_prefetch.count != -1) number = std::min<uint32_t>(number, static_cast<uint32_t>(m_prefetch.count));
  if (number == 0) return true;
  // The bounds are those of the prefetch file, not m_fileSize, which belongs to the screen file.
  uint64_t size = 0;
  if (!file.GetContentSize(size) || !FitsInFile(offset, number, kPrefetchEntrySize, size) || !file.Seek(offset))
    return false;
  auto readEntry = [&file](Controls::PrefetchEntry& entry) {
    uint8_t bytes[kPrefetchEntrySize];
    if (!ReadExactly(file, bytes, sizeof bytes)) return false;
    entry.id = U16At(bytes, 0);
    entry.kind = TranslatePrefetchKind(bytes[2]);
    entry.priority = bytes[3];
    return true;
  };
  Controls::PrefetchEntry first;
  if (!readEntry(first)) return false;
  std::size_t next = 0;
  // A first entry with id 0xFFFF is no entry: it carries the keep priority and takes up one of the
  // number. With number 3 the list then has 2 places, filled from place 0; otherwise it has 3, and
  // the loop goes on at place 1.
  if (first.id != 0xFFFF) {
    m_screen->ResizePrefetchList(number);
    m_screen->GetPrefetchEntry(0) = first;
    next = 1;
  } else {
    m_screen->SetKeepPriority(first.priority);
    m_screen->ResizePrefetchList(number - 1);
  }
  for (uint32_t i = 1; i < number; ++i, ++next)
    if (!readEntry(m_screen->GetPrefetchEntry(next))) return false;
  return true;
}

// Each pass takes one item: find its parent, read its header, let the factory create it, then
// charge it to the open container. False leaves the items already created in the screen.
bool ScreenDeserializer::DeserializeItems(Utility::FileStream& stream, CGUICompositeObject* defaultParent,
                                          Controls::ScreenContainerBuildAbs& screen, Context context, uint16_t count,
                                          bool incremental) {
  uint32_t left = count == 0 ? m_record.ItemCount() : count;
  // 0 means that the walk has not begun; SetItemsRemaining puts it back to that. Later calls go on
  // where the last one stopped.
  if (m_nextItemOffset == 0) m_nextItemOffset = m_record.U32(ScreenRecord::kFirstItemOffset);
  while (m_itemsRemaining != 0 && left != 0) {
    CGUICompositeObject* parent = defaultParent;
    // The innermost open container decides the parent; one without a childParent leaves the
    // default.
    if (!m_containers.empty() && m_containers.back().childParent) parent = m_containers.back().childParent;
    --m_itemsRemaining;
    --left;
    // The header, and the whole item its first word describes, must lie in
    // the file; a header below its own size would read the same item again.
    if (!FitsInFile(m_nextItemOffset, 1, ObjectHeader::kSize, m_fileSize) || !stream.Seek(m_nextItemOffset))
      return false;
    ObjectHeader header;
    if (!ReadExactly(stream, header.Data(), ObjectHeader::kSize)) return false;
    // The header counts in words of two bytes: 12 words are 24 bytes.
    const uint64_t length = uint64_t(header.LengthWords()) * 2;
    if (header.LengthWords() < ObjectHeader::kMinimumWords || !FitsInFile(m_nextItemOffset, 1, length, m_fileSize))
      return false;
    const uint64_t itemEnd = m_nextItemOffset + length;
    // The next item is found by this length, not by where the creator stops reading, so bytes a
    // creator leaves unread are skipped.
    m_nextItemOffset = itemEnd;
    if (!m_factory.Create(*this, stream, parent, screen, header, context, incremental)) return false;
    // A creator that read past its item took the next item's bytes (or
    // bytes past the file) for its own records: the item's length and its
    // records do not agree, and the file is not what it says.
    if (stream.GetPosition() > itemEnd) {
      KPN_LOG(kq::Logger::Log::Error, "SerializedItems")
          << "Item " << header.Index() << " of type " << header.TypeId() << " reads "
          << (stream.GetPosition() - itemEnd) << " bytes past its length of " << length << " bytes\n";
      return false;
    }
    // A container pushed during Create is already on top here, so the item would be charged to it
    // and not to the outer one; SetCountThisItem(false) prevents the charge. The flag stays as
    // last set.
    if (m_countThisItem && !m_containers.empty()) ConsumeChildSlot();
  }
  // Deferred actions wait until the last item exists, also when items are read one per call.
  if (m_itemsRemaining == 0) RunDeferredActions();
  return true;
}

void ScreenDeserializer::RunDeferredActions() {
  std::vector<std::function<void()>> actions;
  // The list is emptied first, so an action may add another one without disturbing the loop; the
  // new one waits for the next run.
  actions.swap(m_deferred);
  for (auto& action : actions) action();
}

void ScreenDeserializer::PushContainer(uint32_t childCount, CGUICompositeObject* childParent) {
  // A container without children is not opened, since the next item would otherwise be given its
  // parent.
  if (childCount != 0) m_containers.push_back(OpenContainer{childCount, childParent});
}

// Takes one place from the innermost container and closes those that are full. With 2 places left
// outside and 1 inside, the first call closes the inner one and leaves the outer at 2; the next
// call brings the outer to 1.
void ScreenDeserializer::ConsumeChildSlot() {
  while (!m_containers.empty()) {
    if (m_containers.back().remaining != 0) {
      --m_containers.back().remaining;
      while (!m_containers.empty() && m_containers.back().remaining == 0) m_containers.pop_back();
      return;
    }
    while (!m_containers.empty() && m_containers.back().remaining == 0) m_containers.pop_back();
  }
}

}  // namespace DeSer
}  // namespace KPN

namespace KPN {
namespace DeSer {

// Passing kKind as the expected kind makes BeginRecord refuse a screen of another kind before a
// container is made.
SerializedSubScreen::SerializedSubScreen(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment,
                                         Utility::FileStream& stream, uint16_t screenId, Context context,
                                         const SerializedItemFactory& factory)
    : ScreenDeserializer(owner, environment, stream, screenId, kKind, context, factory) {}

// Replaces the base step between BeginRecord and FinishRecord; the value texts, the name and the
// item count are still read by FinishRecord.
bool SerializedSubScreen::ReadScreenRecord() {
  if (!BeginRecord()) return false;
  // A sub-screen lives inside the screen that shows it: scripts, time-outs
  // and the screen's own properties are that screen's.
  Controls::ScreenContainerBuildAbs& screen = *m_screen;
  screen.SetOptionWord(m_record.U32(ScreenRecord::kOptionWord));
  screen.SetHelpScreenId(m_record.U16(ScreenRecord::kHelpScreen));
  screen.SetFlagBit((m_record.U8(ScreenRecord::kFlag) & 1) != 0);
  return FinishRecord();
}

}  // namespace DeSer
}  // namespace KPN
