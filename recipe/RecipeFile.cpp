#include "recipe/RecipeFile.h"

#include "recipe/RecipeCells.h"
#include "tags/comm/AssignAndSyncWriteAbs.h"
#include "tags/comm/CommunicationAccess.h"

#include "project/values/StringValue.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "utility/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace Recipe {

namespace {

Value* TagValue(std::int32_t tagId) {
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  return store && tagId != -1 ? store->GetValue(static_cast<std::uint32_t>(tagId)) : nullptr;
}

bool ParseInteger(const std::string& text, std::int64_t& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

bool SetInteger(Value& value, std::int64_t number) {
  return value.IsSigned() || number < 0 ? value.Set(number) : value.Set(static_cast<std::uint64_t>(number));
}

std::string IntegerText(const Value& value) {
  return value.IsSigned() ? std::to_string(value.GetInt64()) : std::to_string(value.GetUInt64());
}

// The write request of a recipe load: each column value into its tag.
class ColumnsAssignCommand : public Tag::AssignCommandAbs {
 public:
  void Add(Value* column, Value* tag) { m_pairs.emplace_back(column, tag); }
  bool Apply() override {
    bool ok = true;
    for (const auto& pair : m_pairs) ok = pair.first->AssignTo(*pair.second) && ok;
    return ok;
  }
  std::vector<Value*> GetValues() const override {
    std::vector<Value*> values;
    for (const auto& pair : m_pairs) values.push_back(pair.second);
    return values;
  }
  bool Empty() const { return m_pairs.empty(); }

 private:
  std::vector<std::pair<Value*, Value*>> m_pairs;
};

}  // namespace

bool WriteTagText(std::int32_t tagId, const std::string& text) {
  Value* tag = TagValue(tagId);
  Tag::CommunicationAccess& access = Tag::CommunicationAccess::Instance();
  if (!tag || !access.GetAssignAndSyncWrite()) return false;
  Tag::TextAssignCommand command(*tag, text);
  try {
    return access.UpdateTags(command);
  } catch (const std::exception&) {
    return false;  // a name that is no number for a numeric tag
  }
}

RecipeField::~RecipeField() = default;

std::uint32_t RecipeField::GetTitleWidth() const { return static_cast<std::uint32_t>(Utf16Units(GetTitle())); }

bool RecipeField::IsString() const { return GetValue() && GetValue()->IsString(); }

bool RecipeProtectionField::Parse(const std::string& text) {
  m_flag = text.find('*') != std::string::npos;
  return true;
}

RecipeNameField::RecipeNameField(std::uint16_t maxLength, const std::string& fileTitle)
    : RecipeField(nullptr), m_title(PadRight(fileTitle, maxLength)), m_maxLength(maxLength) {}

std::string RecipeNameField::Cell() const { return PadRight(m_name, m_maxLength); }

bool RecipeNameField::Parse(const std::string& text) {
  m_name = CutToUnits(BlankControlBreaks(text), m_maxLength);
  return true;
}

RecipeTagField::RecipeTagField(Kind kind, const RecipeElement* element, const Value& tag)
    : RecipeField(element), m_kind(kind), m_value(tag.Clone()) {}

RecipeTagField::~RecipeTagField() = default;

Value* RecipeTagField::Tag() const { return TagValue(GetTagId()); }

void RecipeTagField::TakeFromTag() {
  if (Value* tag = Tag()) tag->AssignTo(*m_value);
}

void RecipeTagField::ResetToDefault() { m_value->Reset(); }

void RecipeTagField::PutToTag() {
  if (Value* tag = Tag()) m_value->AssignTo(*tag);
}

void RecipeTagField::CopyFrom(const RecipeField& other) {
  if (Value* source = other.GetValue()) source->AssignTo(*m_value);
}

std::uint32_t RecipeTagField::GetDataWidth() const {
  switch (m_kind) {
    case Integer: return NumericCellWidth(m_value->GetDataType());
    case Float: return m_value->GetDataType() == 11 ? 14 : 25;
    default: return m_value->GetSize();
  }
}

std::string RecipeTagField::Cell() const {
  switch (m_kind) {
    case Integer: return PadLeft(IntegerText(*m_value), GetDataWidth());
    case Float:
      return PadLeft(FormatFloatCell(m_value->GetDouble(), m_value->GetDataType() == 11 ? 11 : 12), GetDataWidth());
    default: {
      const std::string text = m_value->IsString() ? m_value->ToString() : IntegerText(*m_value);
      return PadRight(CutToUnits(BlankControlBreaks(text), GetDataWidth()), GetDataWidth());
    }
  }
}

bool RecipeTagField::Parse(const std::string& text) {
  if (m_kind == Float) {
    double number = 0;
    return ParseDouble(text, number) && m_value->Set(number);
  }
  if (m_kind == Text && m_value->IsString()) {
    static_cast<StringValue&>(*m_value).SetText(text);
    return true;
  }
  std::int64_t number = 0;
  return ParseInteger(text, number) && SetInteger(*m_value, number);
}

bool RecipeTagField::DiffersFromTag() const {
  const Value* tag = Tag();
  if (!tag) return false;
  switch (m_kind) {
    case Integer: return tag->GetInt64() != m_value->GetInt64();
    case Float: return tag->GetDouble() != m_value->GetDouble();
    default: return tag->ToString() != m_value->ToString();
  }
}

RecipeFile::RecipeFile() = default;

RecipeFile::~RecipeFile() { ClearColumns(); }

void RecipeFile::ClearColumns() {
  m_columns.clear();
  m_tagData.ClearAll();
}

void RecipeFile::BuildColumns(bool boundOnly) {
  if (m_columns.size() == m_elements.size() + 2) return;
  ClearColumns();
  // Every communication gets its list; the access knows how many there are.
  m_tagData.Resize(std::max<std::size_t>(8, Tag::CommunicationAccess::Instance().GetNumCommunications()));
  m_columns.reserve(m_elements.size() + 2);
  m_columns.push_back(std::make_unique<RecipeProtectionField>());
  m_columns.push_back(std::make_unique<RecipeNameField>(m_maxNameLength, m_title));
  for (const RecipeElement& element : m_elements) {
    if (boundOnly && element.tagId == -1) continue;
    Value* tag = TagValue(element.tagId);
    if (!tag) {
      m_columns.push_back(std::make_unique<RecipeUnboundField>(&element));
      continue;
    }
    const RecipeTagField::Kind kind = tag->IsFloatingPoint()                 ? RecipeTagField::Float
                                      : tag->IsNumeric() && !tag->IsString() ? RecipeTagField::Integer
                                                                             : RecipeTagField::Text;
    m_columns.push_back(std::make_unique<RecipeTagField>(kind, &element, *tag));
    m_tagData.Append(tag);
  }
}

std::uint32_t RecipeFile::WrittenLineLength() const {
  std::uint32_t line = 2;
  for (const auto& column : m_columns) line += column->GetDataWidth() + 1;
  return line;
}

std::uint64_t RecipeFile::EntryOffset(std::uint32_t entry) {
  // An element file whose line length counts a wider cell than the tag
  // gives (an element of a 32-bit type bound to a 16-bit tag) would put
  // every entry after the first beside the lines that were written.
  return 2ull * (GetHeaderLineLength() + static_cast<std::uint64_t>(entry) * WrittenLineLength());
}

bool RecipeFile::ReadEntry(KPN::Utility::FileStream& stream, std::int32_t entry, unsigned columnCount) {
  if (stream.IsEof()) return false;
  const std::size_t n = std::min<std::size_t>(columnCount, m_columns.size());
  if (n == 0) return true;
  std::string text;
  if (entry == -1) {
    if (!stream.ReadLine(text)) return false;
  } else {
    std::uint32_t units = 0;
    for (std::size_t c = 0; c < n; ++c) units += m_columns[c]->GetDataWidth() + 1;
    if (!stream.Seek(EntryOffset(static_cast<std::uint32_t>(entry))) || !stream.ReadText(text, units)) return false;
  }
  std::size_t pos = 0;
  for (std::size_t c = 0; c < n; ++c) {
    const std::size_t tab = text.find('\t', pos);
    if (tab == std::string::npos && c + 1 < m_columns.size()) return false;
    const std::size_t end = tab == std::string::npos ? text.size() : tab;
    if (!m_columns[c]->Parse(StripSpaces(text.substr(pos, end - pos)))) m_columns[c]->ResetToDefault();
    pos = end + 1;
  }
  return true;
}

std::string RecipeFile::FormatDataLine() const {
  std::string line;
  for (const auto& column : m_columns) line += column->Cell() + '\t';
  return line;
}

std::string RecipeFile::FormatHeaderLine() const {
  std::string line;
  for (const auto& column : m_columns) line += column->GetTitle() + '\t';
  return line;
}

bool RecipeFile::WriteEntry(KPN::Utility::FileStream& stream, std::int32_t entry) {
  if (entry != -1 && !stream.Seek(EntryOffset(static_cast<std::uint32_t>(entry)))) return false;
  return stream.WriteString(FormatDataLine() + "\r\n");
}

bool RecipeFile::WriteHeaderLine(KPN::Utility::FileStream& stream) {
  return stream.WriteString(FormatHeaderLine() + "\r\n");
}

bool RecipeFile::GetEntryName(std::string& out, bool trim) const {
  if (m_columns.size() < 2) return false;
  out = trim ? StripSpaces(m_columns[1]->GetText()) : m_columns[1]->GetText();
  return true;
}

bool RecipeFile::GetProtection() const { return !m_columns.empty() && m_columns[0]->GetFlag(); }

void RecipeFile::SetProtection(bool flag) {
  if (!m_columns.empty()) m_columns[0]->SetFlag(flag);
}

void RecipeFile::SetName(const std::string& text) {
  if (m_columns.size() > 1) m_columns[1]->Parse(text);
}

void RecipeFile::SetAllValues(bool fromDefaults) {
  // The values only: an entry restored to its defaults keeps its name and
  // its protection mark, which the callers set themselves.
  for (std::size_t c = 2; c < m_columns.size(); ++c)
    fromDefaults ? m_columns[c]->ResetToDefault() : m_columns[c]->TakeFromTag();
}

void RecipeFile::MakeCopyName(bool uniqueNames, std::uint32_t target) {
  if (!uniqueNames) return;
  std::string name;
  GetEntryName(name, true);
  std::size_t digits = 1;
  for (std::uint32_t rest = m_entryCount > 0 ? (m_entryCount - 1) / 10 : 0; rest > 0; rest /= 10) ++digits;
  std::string index = std::to_string(target);
  if (index.size() < digits) index.insert(0, digits - index.size(), '0');
  std::string copy;
  if (m_maxNameLength >= digits + Utf16Units(name) + 1)
    copy = index + "_" + name;
  else if (m_maxNameLength >= digits)
    copy = index;
  SetName(copy);
}

void RecipeFile::ReadTagsFromPlc() {
  Tag::CommunicationAccess& access = Tag::CommunicationAccess::Instance();
  const std::size_t count = std::min<std::size_t>(access.GetNumCommunications(), m_tagData.GetCount());
  for (std::size_t c = 0; c < count; ++c)
    if (!m_tagData.Get(c).empty()) access.ReadSync(static_cast<unsigned>(c), m_tagData.Get(c));
}

bool RecipeFile::WriteValuesToTags() {
  ColumnsAssignCommand command;
  for (const auto& column : m_columns)
    if (column->GetTagId() != -1 && column->GetValue())
      if (Value* tag = TagValue(column->GetTagId())) command.Add(column->GetValue(), tag);
  if (command.Empty()) return true;
  Tag::CommunicationAccess& access = Tag::CommunicationAccess::Instance();
  // Without the process's write service no tag can reach the PLC.
  return access.GetAssignAndSyncWrite() && access.UpdateTags(command);
}

bool RecipeFile::AnyDiffersFromTags() const {
  return std::any_of(m_columns.begin(), m_columns.end(), [](const auto& c) { return c->DiffersFromTag(); });
}

bool RecipeFile::CreateDataFile(const std::string& path) {
  KPN::Utility::FileStream stream;
  if (!stream.Open(path, KPN::Utility::FileStream::ModeModify)) return false;
  BuildColumns(true);
  bool ok = WriteHeaderLine(stream);
  for (std::uint32_t i = 0; ok && i < m_entryCount; ++i) ok = WriteEntry(stream, -1);
  return stream.Close() && ok;
}

std::uint32_t RecipeFile::GetHeaderLineLength() {
  if (m_headerLineLength != 0) return m_headerLineLength;
  if (m_computedHeaderLength == 0) {
    std::uint32_t length = 2;
    for (const auto& column : m_columns) length += column->GetTitleWidth() + 1;
    m_computedHeaderLength = length;
  }
  return m_computedHeaderLength;
}

std::uint64_t RecipeFile::GetExpectedDataFileSize() {
  return 2ull * GetHeaderLineLength() + 2ull * m_entryCount * WrittenLineLength();
}

std::vector<std::uint32_t> RecipeFile::ColumnWidths(bool dataWidths) const {
  std::vector<std::uint32_t> widths;
  for (const auto& column : m_columns) widths.push_back(dataWidths ? column->GetDataWidth() : column->GetTitleWidth());
  return widths;
}

bool RecipeFile::CheckLineLayout(const std::string& line, bool dataWidths) const {
  return Recipe::CheckLineLayout(line, ColumnWidths(dataWidths));
}

void RecipeFile::CollectTagIds(std::vector<std::int32_t>& out) const {
  for (const RecipeElement& element : m_elements) out.push_back(element.tagId);
}

bool TypesCompatible(const RecipeElement& newer, const RecipeElement& older) {
  if (newer.HasKey() && older.HasKey()) return newer.dataType == older.dataType;
  if (!newer.HasKey() && !older.HasKey()) return newer.oldDataType == older.oldDataType && newer.oldDataType != 255;
  const RecipeElement& keyed = newer.HasKey() ? newer : older;
  const RecipeElement& plain = newer.HasKey() ? older : newer;
  struct Fit {
    std::vector<std::uint32_t> types;
    std::vector<std::uint32_t> oldTypes;
  };
  static const Fit fits[] = {
      {{0, 1, 50}, {0, 50}},
      {{2, 3, 18, 51, 246}, {2, 51}},
      {{4, 5, 19, 53, 247}, {3, 52}},
      {{6, 7, 20, 248}, {4, 53}},
      {{10, 57, 252}, {7}},
      {{11, 253}, {54}},
      {{12, 34, 58, 254}, {5, 6, 10, 12, 13, 14}},
  };
  auto has = [](const std::vector<std::uint32_t>& list, std::uint32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  };
  for (const Fit& fit : fits)
    if (has(fit.types, keyed.dataType)) return has(fit.oldTypes, plain.oldDataType);
  return false;
}

void RecipeFile::CarryEntryFrom(RecipeFile& source, bool byKey) {
  if (m_columns.size() < 2 || source.m_columns.size() < 2) return;
  m_columns[0]->SetFlag(source.m_columns[0]->GetFlag());
  m_columns[1]->Parse(source.m_columns[1]->GetText());
  for (std::size_t c = 2; c < m_columns.size(); ++c) {
    RecipeField& column = *m_columns[c];
    if (byKey) {
      column.partner = nullptr;
      const RecipeElement* element = column.GetElement();
      for (const auto& candidate : source.m_columns)
        if (element && candidate->IsTagBound() && candidate->HasKey(element->key)) {
          column.partner = candidate.get();
          break;
        }
    }
    if (column.partner) column.CopyFrom(*column.partner);
  }
}

bool RecipeFile::AdoptTagIdByKey(RecipeElement& element) const {
  for (const RecipeElement& own : m_elements)
    if (own.key == element.key) {
      element.tagId = own.tagId;
      return true;
    }
  element.tagId = -1;
  return false;
}

bool RecipeFile::AdoptTagIdByName(RecipeElement& element, const RecipeFile& other) const {
  for (const RecipeElement& own : m_elements) {
    if (!NamesEqualIgnoringCase(own.name, element.name)) continue;
    const bool keyTaken = std::any_of(other.m_elements.begin(), other.m_elements.end(),
                                      [&own](const RecipeElement& e) { return e.HasKey() && e.key == own.key; });
    if (TypesCompatible(own, element) && !keyTaken) {
      element.tagId = own.tagId;
      element.key = own.key;
      return true;
    }
    break;
  }
  element.tagId = -1;
  return false;
}

}  // namespace Recipe
