#pragma once
// The two values that hold one truth value: the bool tag (numeric, logged,
// toggled) and the alarm or message bit, which carries the definition of its
// alarm entry and is never logged.

#include "project/values/NumericValue.h"
#include "project/values/OptionalOwner.h"
#include "project/values/Value.h"

#include "platform/comm/DataModel/Data.h"

#include <memory>

// Shared behaviour of the truth values: every numeric write is a truth test.
class TruthValue : public Value {
 public:
  unsigned GetSize() const override { return 1; }
  bool IsBool() const override { return true; }

  bool Set(double v) override { return Write(v != 0.0); }
  bool Set(float v) override { return Write(v != 0.0f); }
  bool Set(std::uint64_t v) override { return Write(v != 0); }
  bool Set(unsigned int v) override { return Write(v != 0); }
  bool Set(unsigned short v) override { return Write(v != 0); }
  bool Set(unsigned char v) override { return Write(v != 0); }
  bool Set(std::int64_t v) override { return Write(v != 0); }
  bool Set(int v) override { return Write(v != 0); }
  bool Set(short v) override { return Write(v != 0); }
  bool Set(signed char v) override { return Write(v != 0); }
  bool Set(bool v) override { return Write(v); }
  using Value::Set;

  bool GetBool() const override { return Load(); }
  signed char GetInt8() const override { return Load() ? 1 : 0; }
  short GetInt16() const override { return Load() ? 1 : 0; }
  int GetInt32() const override { return Load() ? 1 : 0; }
  std::int64_t GetInt64() const override { return Load() ? 1 : 0; }
  unsigned char GetUInt8() const override { return Load() ? 1 : 0; }
  unsigned short GetUInt16() const override { return Load() ? 1 : 0; }
  unsigned int GetUInt32() const override { return Load() ? 1 : 0; }
  std::uint64_t GetUInt64() const override { return Load() ? 1 : 0; }
  float GetFloat() const override { return Load() ? 1.0f : 0.0f; }
  double GetDouble() const override { return Load() ? 1.0 : 0.0; }

  std::string ToString() const override { return Load() ? "1" : "0"; }
  void Print(std::ostream& out) const override;
  bool AssignTo(Value& target) const override { return target.Set(Load()); }

 protected:
  virtual bool Write(bool v) = 0;
  virtual bool Load() const = 0;
};

template <>
class NumericValue<bool> : public TruthValue {
 public:
  explicit NumericValue(bool initial = false);

  bool IsNumeric() const override { return true; }
  int GetDataType() const override { return 2; }
  boost::movelib::unique_ptr<Value> Clone() const override;
  void Reset() override { m_data.SetValue(m_initial); }
  const DataModel::DataAbs* GetData() const override { return &m_data; }
  DataModel::DataAbs* GetData() override { return &m_data; }
  void Accept(ValueVisitor& visitor) override { visitor.Visit(*this); }

  // Stores the negation; true when it changed. No log entry.
  virtual bool Toggle();
  bool GetInitialValue() const { return m_initial; }

 protected:
  bool Write(bool v) override;
  bool Load() const override { return m_data.GetValue(); }

 private:
  // Inside the value: one allocation per tag.
  DataModel::Data<bool> m_data;
  bool m_initial;
};

class BitValue : public TruthValue {
 public:
  // The type code of alarm bits, apart from the data model's bool.
  static constexpr int DataType = 1;

  explicit BitValue(bool initial = false);

  int GetDataType() const override { return DataType; }
  boost::movelib::unique_ptr<Value> Clone() const override;
  const DataModel::DataAbs* GetData() const override { return m_data.get(); }
  DataModel::DataAbs* GetData() override { return m_data.get(); }
  void Accept(ValueVisitor& visitor) override { visitor.Visit(*this); }

  // The alarm entry's definition, filled from the bit record.
  std::uint32_t textId = 0;
  std::uint32_t definitionWord2 = 0;
  std::uint32_t definitionWord3 = 0;
  Value* referencedValue = nullptr;
  std::uint16_t alarmNumber = 0;
  std::uint8_t severity = 0;
  std::uint8_t definitionFlags[4] = {0, 0, 0, 0};

 protected:
  // Bits are never written to the user action log.
  bool Write(bool v) override {
    m_data->SetValue(v);
    return true;
  }
  bool Load() const override { return m_data->GetValue(); }

 private:
  std::unique_ptr<DataModel::Data<bool>> m_data;
};
