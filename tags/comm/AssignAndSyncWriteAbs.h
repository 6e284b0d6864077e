#pragma once
// Puts entered values into their tags and writes exactly those tags to the
// PLC before returning. Each process installs one into the communication
// access; controls and recipes reach it there.

#include <string>
#include <vector>

class Value;
class ValueFormatter;

namespace Tag {

// New values for some tags: Apply puts them into the values, GetValues
// lists the tags concerned.
class AssignCommandAbs {
 public:
  virtual ~AssignCommandAbs() = default;
  // False when the values refused the input.
  virtual bool Apply() = 0;
  virtual std::vector<Value*> GetValues() const = 0;
};

// The formatter's value takes the text read with the formatter's number
// format and unit conversion.
class FormatterAssignCommand : public AssignCommandAbs {
 public:
  FormatterAssignCommand(ValueFormatter& formatter, const std::string& text) : m_formatter(formatter), m_text(text) {}
  bool Apply() override;
  std::vector<Value*> GetValues() const override;

 private:
  ValueFormatter& m_formatter;
  const std::string& m_text;
};

// The value takes the plain text: a string value as it is, any other value
// as a signed 64-bit integer (other text throws boost::bad_lexical_cast).
class TextAssignCommand : public AssignCommandAbs {
 public:
  TextAssignCommand(Value& value, const std::string& text) : m_value(value), m_text(text) {}
  bool Apply() override;
  std::vector<Value*> GetValues() const override { return {&m_value}; }

 private:
  Value& m_value;
  const std::string& m_text;
};

class AssignAndSyncWriteAbs {
 public:
  virtual ~AssignAndSyncWriteAbs() = default;
  virtual bool AssignAndSyncWrite(ValueFormatter& formatter, const std::string& text) = 0;
  virtual bool UpdateTags(AssignCommandAbs& command) = 0;
};

}  // namespace Tag
