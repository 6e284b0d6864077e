/*
 * Defines the interface through which tag values of different types are read, written, copied and
 * visited by callers that do not know the type. Copying between two values takes two virtual
 * calls: AssignTo on the source picks the Set overload for its own type, and that Set on the
 * target converts or refuses. Accept works likewise for visitors, handing the concrete value to
 * the matching Visit. Flag bits and record words are kept here, apart from the datum.
 */
#pragma once
// Base of every tag value: a small header (record words, communication index,
// flag bits), typed reads and writes for every data type, text output and
// double dispatch. The datum itself lives in the owned data-model object.

#include <boost/move/unique_ptr.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace DataModel {
class DataAbs;
}

class Value;
class StringValue;
class BitValue;
template <class T>
class NumericValue;
template <class T>
class NumericValueBase;

// Double dispatch over the concrete value classes. A duration value is
// visited as a signed 64-bit numeric value.
class ValueVisitor {
 public:
  virtual ~ValueVisitor() = default;
  virtual void Visit(StringValue& value) = 0;
  virtual void Visit(BitValue& value) = 0;
  virtual void Visit(NumericValue<bool>& value) = 0;
  // Taking the base template instead of NumericValue<T> lets other classes built on
  // NumericValueBase<T> reach the same overload.
  virtual void Visit(NumericValueBase<double>& value) = 0;
  virtual void Visit(NumericValueBase<float>& value) = 0;
  virtual void Visit(NumericValueBase<std::int64_t>& value) = 0;
  virtual void Visit(NumericValueBase<std::uint64_t>& value) = 0;
  virtual void Visit(NumericValueBase<int>& value) = 0;
  virtual void Visit(NumericValueBase<unsigned int>& value) = 0;
  virtual void Visit(NumericValueBase<short>& value) = 0;
  virtual void Visit(NumericValueBase<unsigned short>& value) = 0;
  virtual void Visit(NumericValueBase<signed char>& value) = 0;
  virtual void Visit(NumericValueBase<unsigned char>& value) = 0;
};

// A visitor that takes every numeric type through one template of the
// derived class, `Numeric(NumericValueBase<T>&)`; strings, bits and bools
// are passed over unless the derived class visits them itself.
template <class Derived>
class NumericValueVisitor : public ValueVisitor {
 public:
  void Visit(StringValue&) override {}
  void Visit(BitValue&) override {}
  void Visit(NumericValue<bool>&) override {}
  // Self() supplies the derived type, so Numeric is resolved at compile time and may be a
  // template, which a virtual function cannot be.
  void Visit(NumericValueBase<double>& v) override { Self().Numeric(v); }
  void Visit(NumericValueBase<float>& v) override { Self().Numeric(v); }
  void Visit(NumericValueBase<std::int64_t>& v) override { Self().Numeric(v); }
  void Visit(NumericValueBase<std::uint64_t>& v) override { Self().Numeric(v); }
  void Visit(NumericValueBase<int>& v) override { Self().Numeric(v); }
  void Visit(NumericValueBase<unsigned int>& v) override { Self().Numeric(v); }
  void Visit(NumericValueBase<short>& v) override { Self().Numeric(v); }
  void Visit(NumericValueBase<unsigned short>& v) override { Self().Numeric(v); }
  void Visit(NumericValueBase<signed char>& v) override { Self().Numeric(v); }
  void Visit(NumericValueBase<unsigned char>& v) override { Self().Numeric(v); }

 private:
  // Valid only when Derived is the very class that inherits from NumericValueVisitor<Derived>;
  // with another class the cast is undefined.
  Derived& Self() { return static_cast<Derived&>(*this); }
};

class Value {
 public:
  enum Flags : std::uint8_t {
    FlagInternal = 0x01,
    FlagLocal = 0x02,
    FlagLimitCheck = 0x04,
    FlagRecord0 = 0x08,
    FlagUserLogged = 0x10,
    FlagRecord2 = 0x20,
  };
  // Takes the highest index as the marker, which leaves 0 to 254 for real ones.
  static constexpr std::uint8_t NoCommunication = 0xFF;

  Value();
  // Virtual because clones are owned and deleted through a Value pointer.
  virtual ~Value();

  virtual boost::movelib::unique_ptr<Value> Clone() const = 0;
  virtual bool EnableLimitCheck(bool on);
  virtual unsigned GetSize() const;
  virtual bool IsBool() const;
  virtual bool IsFloatingPoint() const;
  virtual bool IsNumeric() const;
  virtual bool IsSigned() const;
  virtual bool IsString() const;
  virtual bool IsSystemValue() const;
  virtual bool IsDuration() const;
  // In the numeric and text classes the result is that of target.Set: an int 300 assigned to an
  // unsigned char value is clamped to 255 before the limit check, while a text value refuses it
  // with false.
  virtual bool AssignTo(Value& target) const = 0;
  virtual int GetDataType() const;

  // The argument's static type picks the overload. A string literal would go to Set(bool), because
  // pointer to bool is a built-in conversion and std::string is not, so text has to be passed as a
  // std::string. An override of one overload hides the others, which is why the derived classes
  // repeat "using Value::Set".
  virtual bool Set(const std::string& text);
  virtual bool Set(double v);
  virtual bool Set(float v);
  virtual bool Set(std::uint64_t v);
  virtual bool Set(unsigned int v);
  virtual bool Set(unsigned short v);
  virtual bool Set(unsigned char v);
  virtual bool Set(std::int64_t v);
  virtual bool Set(int v);
  virtual bool Set(short v);
  virtual bool Set(signed char v);
  virtual bool Set(bool v);

  virtual bool GetBool() const;
  virtual signed char GetInt8() const;
  virtual short GetInt16() const;
  virtual int GetInt32() const;
  virtual std::int64_t GetInt64() const;
  virtual unsigned char GetUInt8() const;
  virtual unsigned short GetUInt16() const;
  virtual unsigned int GetUInt32() const;
  virtual std::uint64_t GetUInt64() const;
  virtual float GetFloat() const;
  virtual double GetDouble() const;

  virtual std::string ToString() const = 0;
  virtual void Reset();
  virtual void Refresh();
  virtual void Increment(std::uint32_t step, bool stop);
  virtual void Decrement(std::uint32_t step, bool stop);
  virtual const DataModel::DataAbs* GetData() const = 0;
  virtual DataModel::DataAbs* GetData() = 0;
  virtual void Accept(ValueVisitor& visitor) = 0;
  virtual void Print(std::ostream& out) const = 0;

  // Overwrites the user-logged flag, so the result of an earlier SetUserLogged call is lost.
  void Init(std::uint16_t recordWord16, std::int32_t recordWord32, bool recordFlag0, bool userLogged, bool recordFlag2);
  void SetUserLogged(bool on) { SetFlag(FlagUserLogged, on); }
  void SetInternal(bool on) { SetFlag(FlagInternal, on); }
  void SetLocal(bool on) { SetFlag(FlagLocal, on); }
  void SetCommunicationIndex(std::uint8_t index) { m_communicationIndex = index; }

  // The As functions are not virtual but go through the virtual getters, so overriding a getter
  // covers both.
  bool AsBool() const { return GetBool(); }
  std::int64_t AsInt64() const { return GetInt64(); }
  std::uint16_t AsUInt16() const { return GetUInt16(); }
  std::uint64_t AsUInt64() const { return GetUInt64(); }
  float AsFloat() const { return GetFloat(); }
  double AsDouble() const { return GetDouble(); }

  std::uint32_t GetHeaderWord() const { return m_headerWord; }
  std::int32_t GetRecordWord32() const { return m_recordWord32; }
  std::uint16_t GetRecordWord16() const { return m_recordWord16; }
  std::uint8_t GetCommunicationIndex() const { return m_communicationIndex; }
  std::uint8_t GetFlags() const { return m_flags; }
  bool HasFlag(std::uint8_t flag) const { return (m_flags & flag) != 0; }
  bool IsInternal() const { return HasFlag(FlagInternal); }
  bool IsLimitCheckOn() const { return HasFlag(FlagLimitCheck); }
  std::uint8_t GetRefreshed() const { return m_refreshed; }

  // Copies are made through Clone, which knows the concrete class; a copy made through the base
  // would lose the datum.
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;

 protected:
  void SetFlag(std::uint8_t flag, bool on) {
    // The operands are widened to int, hence the casts back. The whole byte is rewritten, so two
    // threads must not change flags of one value at the same time. Clearing 0x04 in 0x14 leaves
    // 0x10.
    m_flags = on ? std::uint8_t(m_flags | flag) : std::uint8_t(m_flags & ~flag);
  }
  void SetRefreshed(std::uint8_t refreshed) { m_refreshed = refreshed; }

 private:
  std::uint32_t m_headerWord;
  std::int32_t m_recordWord32;
  std::uint16_t m_recordWord16;
  std::uint8_t m_communicationIndex;
  std::uint8_t m_flags;
  std::uint8_t m_refreshed;
};

std::ostream& operator<<(std::ostream& out, const Value& value);
