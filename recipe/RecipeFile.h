#pragma once
// One recipe's element file in memory together with one line of its data
// file: a column object per cell, the tag data per communication for the
// bulk PLC read, and the reading and writing of fixed-width entry lines.

#include "recipe/RecipeElementFile.h"
#include "tags/comm/CommunicationDataLists.h"

#include <boost/move/unique_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utility/FileStream.h"

class Value;

namespace Recipe {

// One column of a data line.
class RecipeField {
 public:
  virtual ~RecipeField();
  virtual std::string GetTitle() const = 0;
  std::uint32_t GetTitleWidth() const;
  virtual std::uint32_t GetDataWidth() const = 0;
  // The padded cell, without its TAB.
  virtual std::string Cell() const = 0;
  // False when the text is not accepted (the caller then resets the value).
  virtual bool Parse(const std::string& text) = 0;
  virtual void TakeFromTag() {}
  virtual void ResetToDefault() {}
  virtual void PutToTag() {}
  virtual bool DiffersFromTag() const { return false; }
  virtual void CopyFrom(const RecipeField&) {}
  virtual void SetFlag(bool) {}
  virtual bool GetFlag() const { return false; }
  virtual std::string GetText() const { return std::string(); }
  virtual Value* GetValue() const { return nullptr; }
  bool IsTagBound() const { return GetValue() != nullptr; }
  bool IsString() const;
  const RecipeElement* GetElement() const { return m_element; }
  std::int32_t GetTagId() const { return m_element ? m_element->tagId : -1; }
  bool HasKey(const ElementKey& key) const { return m_element && m_element->key == key; }

  RecipeField* partner = nullptr;

 protected:
  explicit RecipeField(const RecipeElement* element) : m_element(element) {}
  const RecipeElement* m_element;
};

class RecipeProtectionField : public RecipeField {
 public:
  RecipeProtectionField() : RecipeField(nullptr) {}
  std::string GetTitle() const override { return "*"; }
  std::uint32_t GetDataWidth() const override { return 1; }
  std::string Cell() const override { return m_flag ? "*" : " "; }
  bool Parse(const std::string& text) override;
  void ResetToDefault() override { m_flag = false; }
  void CopyFrom(const RecipeField& other) override { m_flag = other.GetFlag(); }
  void SetFlag(bool flag) override { m_flag = flag; }
  bool GetFlag() const override { return m_flag; }

 private:
  bool m_flag = false;
};

class RecipeNameField : public RecipeField {
 public:
  RecipeNameField(std::uint16_t maxLength, const std::string& fileTitle);
  std::string GetTitle() const override { return m_title; }
  std::uint32_t GetDataWidth() const override { return m_maxLength; }
  std::string Cell() const override;
  // Control breaks become blanks and the name is cut to the width, so
  // that no name breaks the fixed-width line.
  bool Parse(const std::string& text) override;
  void ResetToDefault() override { m_name.clear(); }
  void CopyFrom(const RecipeField& other) override { Parse(other.GetText()); }
  std::string GetText() const override { return m_name; }

 private:
  std::string m_title;
  std::string m_name;
  std::uint16_t m_maxLength;
};

// A column bound to a tag: owns a clone of the tag's value. Its kind says
// how the cell is written and read: a right-aligned integer, a right-aligned
// floating-point number, or left-aligned text.
class RecipeTagField : public RecipeField {
 public:
  enum Kind { Integer, Float, Text };

  RecipeTagField(Kind kind, const RecipeElement* element, const Value& tag);
  ~RecipeTagField() override;
  std::string GetTitle() const override { return m_element->name; }
  std::uint32_t GetDataWidth() const override;
  std::string Cell() const override;
  bool Parse(const std::string& text) override;
  void TakeFromTag() override;
  void ResetToDefault() override;
  void PutToTag() override;
  bool DiffersFromTag() const override;
  void CopyFrom(const RecipeField& other) override;
  Value* GetValue() const override { return m_value.get(); }
  Kind GetKind() const { return m_kind; }

 private:
  Value* Tag() const;
  Kind m_kind;
  boost::movelib::unique_ptr<Value> m_value;
};

// An element whose tag has no value in this process: an empty cell.
class RecipeUnboundField : public RecipeField {
 public:
  explicit RecipeUnboundField(const RecipeElement* element) : RecipeField(element) {}
  std::string GetTitle() const override { return std::string(); }
  std::uint32_t GetDataWidth() const override { return 0; }
  std::string Cell() const override { return std::string(); }
  bool Parse(const std::string&) override { return false; }
};

// The tag takes the text (a number for a numeric tag) and is written to the
// PLC; false when the tag is missing, refuses the text or is not written.
bool WriteTagText(std::int32_t tagId, const std::string& text);

// Whether an element of one layout can keep the data of an element of
// another (older) one, by data type code or the old numbering.
bool TypesCompatible(const RecipeElement& newer, const RecipeElement& older);

class RecipeFile : public RecipeElementFile {
 public:
  static constexpr unsigned AllColumns = 0xFFFF;

  RecipeFile();
  ~RecipeFile();

  // Builds the columns anew when their number is not the element count + 2.
  // boundOnly leaves out the elements without a tag.
  void BuildColumns(bool boundOnly);
  std::size_t GetColumnCount() const { return m_columns.size(); }
  RecipeField& Column(std::size_t index) { return *m_columns[index]; }

  // Entry -1: the next line from the stream's position.
  bool ReadEntry(KPN::Utility::FileStream& stream, std::int32_t entry, unsigned columnCount);
  bool WriteEntry(KPN::Utility::FileStream& stream, std::int32_t entry);
  bool WriteHeaderLine(KPN::Utility::FileStream& stream);
  // The line the columns hold, without CR LF.
  std::string FormatDataLine() const;
  std::string FormatHeaderLine() const;

  bool GetEntryName(std::string& out, bool trim) const;
  bool GetProtection() const;
  void SetProtection(bool flag);
  void SetName(const std::string& text);
  // Every value column from its default or from its tag.
  void SetAllValues(bool fromDefaults);
  void MakeCopyName(bool uniqueNames, std::uint32_t target);

  // One synchronous read per communication that has tags of this recipe.
  void ReadTagsFromPlc();
  // The column values go into their tags with one write request.
  bool WriteValuesToTags();
  bool AnyDiffersFromTags() const;

  // Rewrites an existing data file with the header and entry count lines
  // of the current column values.
  bool CreateDataFile(const std::string& path);

  // Both with CR LF, in UTF-16 units.
  std::uint32_t GetHeaderLineLength();
  std::uint64_t GetExpectedDataFileSize();
  // Byte offset of an entry's line after the byte-order mark: the lines
  // are as long as the columns write them, which is the element file's
  // data line length unless that counts cells of other widths.
  std::uint64_t EntryOffset(std::uint32_t entry);
  std::vector<std::uint32_t> ColumnWidths(bool dataWidths) const;
  bool CheckLineLayout(const std::string& line, bool dataWidths) const;
  void CollectTagIds(std::vector<std::int32_t>& out) const;

  // Copies the line held in source's columns into these columns: flag,
  // name as stored, and each column's value from its partner. byKey looks
  // the partners up again by element key first; a column without partner
  // keeps its value.
  void CarryEntryFrom(RecipeFile& source, bool byKey);
  // The element takes the tag id of this file's element with its key
  // (-1 and false when there is none).
  bool AdoptTagIdByKey(RecipeElement& element) const;
  // The element takes tag id and key of this file's element of the same
  // name when the types fit and other carries no element with that key.
  bool AdoptTagIdByName(RecipeElement& element, const RecipeFile& other) const;

  const Tag::CommunicationDataLists& GetTagData() const { return m_tagData; }

 private:
  void ClearColumns();
  // A data line as the columns write it, with CR LF.
  std::uint32_t WrittenLineLength() const;

  Tag::CommunicationDataLists m_tagData;
  std::vector<std::unique_ptr<RecipeField>> m_columns;
  std::uint32_t m_computedHeaderLength = 0;
};

}  // namespace Recipe
