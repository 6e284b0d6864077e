#pragma once
// The value of a text tag: a data-model string with its encoding, mode and
// maximum length. It takes text only; every numeric write is refused. Text
// is fitted into the string's encoding and byte capacity before it is stored.

#include "project/values/Value.h"

#include "platform/comm/DataModel/Data.h"
#include "platform/comm/DataModel/StrEncoding.h"

class StringValue : public Value {
 public:
  StringValue(const std::string& initial, DataModel::StrEncoding::Type encoding, int mode, std::uint16_t maximumLength);
  StringValue(std::uint16_t maximumLength, DataModel::StrEncoding::Type encoding);
  // Takes the string as it is (encoding, capacity and text).
  explicit StringValue(const DataModel::String& datum);

  std::string GetText() const;
  // Fits the text into the string's encoding and capacity and stores it
  // when it differs; true when it changed. Text the encoding cannot hold
  // is not stored (false).
  bool SetText(const std::string& text);
  DataModel::StrEncoding::Type GetEncoding() const;

  // The longest prefix of a UTF-8 text that fits `capacity` bytes of the
  // encoding; false when the text cannot be converted.
  static bool FitText(const std::string& text, DataModel::StrEncoding::Type encoding, unsigned capacity,
                      std::string& fitted);

  unsigned GetSize() const override { return m_maximumLength; }
  bool IsString() const override { return true; }
  int GetDataType() const override { return 13; }
  boost::movelib::unique_ptr<Value> Clone() const override;
  bool AssignTo(Value& target) const override { return target.Set(GetText()); }
  bool Set(const std::string& text) override {
    SetText(text);
    return true;
  }
  using Value::Set;
  std::string ToString() const override { return GetText(); }
  void Reset() override { SetText(std::string()); }
  const DataModel::DataAbs* GetData() const override { return &m_data; }
  DataModel::DataAbs* GetData() override { return &m_data; }
  void Accept(ValueVisitor& visitor) override { visitor.Visit(*this); }
  void Print(std::ostream& out) const override;

 private:
  // Inside the value: one allocation per text tag, not two.
  DataModel::Data<DataModel::String> m_data;
  std::uint16_t m_maximumLength;
};
