#pragma once
// What every numeric tag value shares: the four limits (upper, upper display,
// lower display, lower; each a constant or another value of the same type),
// saturating reads into every type, the typed writes with their limit check
// and user-log entry, increment and decrement, text and visitor dispatch.

#include "project/values/SaturatingCast.h"
#include "project/values/Value.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace detail {
template <class T>
struct NumericTraits;
#define KAVENO_NUMERIC_TRAITS(T, CODE) \
  template <>                          \
  struct NumericTraits<T> {            \
    static constexpr int code = CODE;  \
  };
KAVENO_NUMERIC_TRAITS(signed char, 3)
KAVENO_NUMERIC_TRAITS(short, 4)
KAVENO_NUMERIC_TRAITS(int, 5)
KAVENO_NUMERIC_TRAITS(std::int64_t, 6)
KAVENO_NUMERIC_TRAITS(unsigned char, 7)
KAVENO_NUMERIC_TRAITS(unsigned short, 8)
KAVENO_NUMERIC_TRAITS(unsigned int, 9)
KAVENO_NUMERIC_TRAITS(std::uint64_t, 10)
KAVENO_NUMERIC_TRAITS(float, 11)
KAVENO_NUMERIC_TRAITS(double, 12)
#undef KAVENO_NUMERIC_TRAITS
}  // namespace detail

template <class T>
class NumericValueBase : public Value {
 public:
  // One limit: a constant, or the current value of another value of the
  // same type when isReference is set.
  // The pointer leads, so that a limit of a type of up to four bytes
  // takes 16 bytes, not 24 (every numeric value holds four).
  struct Limit {
    const NumericValueBase<T>* reference = nullptr;
    T constant = T();
    std::uint8_t isReference = 0;

    T Get() const { return (isReference && reference) ? reference->GetValue() : constant; }
    void SetConstant(T v) {
      constant = v;
      reference = nullptr;
      isReference = 0;
    }
    void SetReference(const NumericValueBase<T>* value) {
      reference = value;
      isReference = 1;
    }
  };
  enum LimitCell { UpperLimit = 0, UpperDisplayLimit = 1, LowerDisplayLimit = 2, LowerLimit = 3, LimitCount = 4 };

  // Limits cover the whole range of T.
  NumericValueBase();
  explicit NumericValueBase(const Limit* limits);
  ~NumericValueBase() override;

  virtual void SetLowerLimit(T v) { GetLimits()[LowerLimit].constant = v; }
  virtual void SetUpperLimit(T v) { GetLimits()[UpperLimit].constant = v; }
  virtual void SetLowerDisplayLimit(T v) { GetLimits()[LowerDisplayLimit].constant = v; }
  virtual void SetUpperDisplayLimit(T v) { GetLimits()[UpperDisplayLimit].constant = v; }
  virtual T GetValue() const { return LoadValue(); }
  // The four cells, writable: a value that still shares the full-range
  // block gets its own copy first.
  virtual Limit* GetLimits();
  virtual const Limit* GetLimits() const { return m_limits.load(std::memory_order_acquire); }
  virtual T GetLowerLimit() const { return GetLimits()[LowerLimit].Get(); }
  virtual T GetUpperLimit() const { return GetLimits()[UpperLimit].Get(); }
  virtual T GetLowerDisplayLimit() const { return GetLimits()[LowerDisplayLimit].Get(); }
  virtual T GetUpperDisplayLimit() const { return GetLimits()[UpperDisplayLimit].Get(); }
  // Replaces all four cells; cells that cover the whole range of T share
  // one block with every other such value instead of a copy of their own.
  void SetLimits(const Limit* limits);
  // Back to the whole range of T.
  void ResetLimits();
  // Stores without limit check and without log; true when the datum changed.
  virtual bool StoreValue(const T& v) = 0;
  virtual T LoadValue() const = 0;
  virtual T GetInitialValue() const = 0;

  unsigned GetSize() const override { return sizeof(T); }
  bool IsFloatingPoint() const override { return std::is_floating_point<T>::value; }
  bool IsNumeric() const override { return true; }
  bool IsSigned() const override { return std::is_signed<T>::value; }
  int GetDataType() const override { return detail::NumericTraits<T>::code; }

  bool Set(double v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  bool Set(float v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  bool Set(std::uint64_t v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  bool Set(unsigned int v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  bool Set(unsigned short v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  bool Set(unsigned char v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  bool Set(std::int64_t v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  bool Set(int v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  bool Set(short v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  bool Set(signed char v) override { return Write(KPN::Values::SaturatingCast<T>(v)); }
  // Stores 0 or 1 directly: no limit check, no log entry.
  bool Set(bool v) override {
    StoreValue(v ? T(1) : T(0));
    return true;
  }
  using Value::Set;

  bool GetBool() const override { return KPN::Values::SaturatingCast<bool>(GetValue()); }
  signed char GetInt8() const override { return KPN::Values::SaturatingCast<signed char>(GetValue()); }
  short GetInt16() const override { return KPN::Values::SaturatingCast<short>(GetValue()); }
  int GetInt32() const override { return KPN::Values::SaturatingCast<int>(GetValue()); }
  std::int64_t GetInt64() const override { return KPN::Values::SaturatingCast<std::int64_t>(GetValue()); }
  unsigned char GetUInt8() const override { return KPN::Values::SaturatingCast<unsigned char>(GetValue()); }
  unsigned short GetUInt16() const override { return KPN::Values::SaturatingCast<unsigned short>(GetValue()); }
  unsigned int GetUInt32() const override { return KPN::Values::SaturatingCast<unsigned int>(GetValue()); }
  std::uint64_t GetUInt64() const override { return KPN::Values::SaturatingCast<std::uint64_t>(GetValue()); }
  float GetFloat() const override { return KPN::Values::SaturatingCast<float>(GetValue()); }
  double GetDouble() const override { return KPN::Values::SaturatingCast<double>(GetValue()); }

  std::string ToString() const override;
  void Print(std::ostream& out) const override;
  void Increment(std::uint32_t step, bool stop) override;
  void Decrement(std::uint32_t step, bool stop) override;
  void Accept(ValueVisitor& visitor) override { visitor.Visit(*this); }

 protected:
  // The typed write sequence: equal is accepted unchanged, the limit check
  // refuses values outside [lower, upper], then store and log.
  bool Write(T n);
  // Hands a change to the user action log, when one is installed and wants it.
  void LogChange(T oldValue, T newValue);

 private:
  // The block of four cells that covers the whole range of T, shared.
  static const Limit* FullRange();
  static bool IsFullRange(const Limit* limits);

  // Most values keep the whole range of their type: they point at the
  // shared block and own none. Atomic, so that two threads that ask for
  // writable cells at once end up with one copy.
  std::atomic<const Limit*> m_limits;
};

extern template class NumericValueBase<signed char>;
extern template class NumericValueBase<unsigned char>;
extern template class NumericValueBase<short>;
extern template class NumericValueBase<unsigned short>;
extern template class NumericValueBase<int>;
extern template class NumericValueBase<unsigned int>;
extern template class NumericValueBase<std::int64_t>;
extern template class NumericValueBase<std::uint64_t>;
extern template class NumericValueBase<float>;
extern template class NumericValueBase<double>;
