/*
 * Implements limits, text output, checked writes and stepping for the numeric tag types. Values
 * share one constant full-range block of limits per type and get a block of their own only when
 * limits are to be changed. Write, Increment and Decrement all read the current value, store the
 * new one through StoreValue and then report the change with the old value.
 */
#include "project/values/NumericValue.h"

#include "project/values/DecimalText.h"
#include "project/values/ValueChangeLogAbs.h"

#include <algorithm>
#include <locale>
#include <ostream>
#include <sstream>

namespace {

// Wide enough to add or subtract a step at the ends of the 64-bit types without overflow, so
// limits can be compared before the result is narrowed.
template <class T>
using Wide = typename std::conditional<std::is_floating_point<T>::value, long double, __int128>::type;

// The 32-bit step as the arithmetic of T takes it: signed for float, unsigned
// for double and the 64-bit types, the narrower integers convert it to T.
template <class T>
Wide<T> StepOf(std::uint32_t step) {
  // A step of 4294967295 is thus -1 for float but stays 4294967295 for double; for signed char a
  // step of 200 becomes -56.
  if constexpr (std::is_same<T, float>::value)
    return Wide<T>(float(std::int32_t(step)));
  else if constexpr (std::is_same<T, double>::value)
    return Wide<T>(double(step));
  else
    return Wide<T>(static_cast<T>(step));
}

// c + step in T; integers wrap modulo their width.
template <class T>
T AddWrapping(T c, Wide<T> step) {
  // The integer sum is formed unsigned, where wrapping is defined: unsigned char 250 + 10 gives 4.
  if constexpr (std::is_floating_point<T>::value)
    return T(c + step);
  else
    return static_cast<T>(static_cast<std::uint64_t>(c) + static_cast<std::uint64_t>(step));
}

}  // namespace

template <class T>
const typename NumericValueBase<T>::Limit* NumericValueBase<T>::FullRange() {
  // Built once per type on first use and never freed. Its address also serves as the mark for a
  // value without limits of its own.
  static const Limit* const cells = [] {
    static Limit block[LimitCount];
    block[UpperLimit].SetConstant(KPN::Values::RangeMax<T>());
    block[UpperDisplayLimit].SetConstant(KPN::Values::RangeMax<T>());
    block[LowerDisplayLimit].SetConstant(KPN::Values::RangeMin<T>());
    block[LowerLimit].SetConstant(KPN::Values::RangeMin<T>());
    return block;
  }();
  return cells;
}

template <class T>
bool NumericValueBase<T>::IsFullRange(const Limit* limits) {
  const Limit* full = FullRange();
  for (int i = 0; i < LimitCount; ++i) {
    const Limit& a = limits[i];
    const Limit& b = full[i];
    if (a.isReference != b.isReference || a.reference != b.reference || !(a.constant == b.constant)) return false;
  }
  return true;
}

template <class T>
NumericValueBase<T>::NumericValueBase() : m_limits(FullRange()) {}

template <class T>
NumericValueBase<T>::NumericValueBase(const Limit* limits) : m_limits(FullRange()) {
  // The shared block must be in place first, since SetLimits compares against it; full-range
  // limits then cost no allocation.
  SetLimits(limits);
}

template <class T>
NumericValueBase<T>::~NumericValueBase() {
  const Limit* cells = m_limits.load(std::memory_order_acquire);
  // The shared block is static and must not be deleted.
  if (cells != FullRange()) delete[] cells;
}

template <class T>
typename NumericValueBase<T>::Limit* NumericValueBase<T>::GetLimits() {
  const Limit* current = m_limits.load(std::memory_order_acquire);
  // The cast is valid because any other block was allocated as non-const below.
  if (current != FullRange()) return const_cast<Limit*>(current);
  Limit* own = new Limit[LimitCount];
  std::copy(current, current + LimitCount, own);
  // On failure the exchange puts the other thread's block into current, which is returned below.
  if (m_limits.compare_exchange_strong(current, own, std::memory_order_acq_rel)) return own;
  // Another thread made the copy first: use that one.
  delete[] own;
  return const_cast<Limit*>(current);
}

template <class T>
void NumericValueBase<T>::SetLimits(const Limit* limits) {
  // A value that shares the full-range block keeps sharing it; a copy of
  // its own, once made, stays (a reader may hold its cells).
  if (m_limits.load(std::memory_order_acquire) == FullRange() && IsFullRange(limits)) return;
  Limit* cells = GetLimits();
  // The caller may pass this value's own cells, which must not be copied onto themselves.
  if (cells != limits) std::copy(limits, limits + LimitCount, cells);
}

template <class T>
void NumericValueBase<T>::ResetLimits() {
  // A value with its own block keeps it and has it refilled with the full range.
  SetLimits(FullRange());
}

template <class T>
std::string NumericValueBase<T>::ToString() const {
  const T v = GetValue();
  if constexpr (std::is_integral<T>::value) {
    return KPN::Utility::DecimalText(v);
  } else {
    std::ostringstream out;
    // Keeps the decimal point and omits digit grouping whatever the global locale is. A float 1.5
    // becomes 1.500000e+00, a double 1.5 stays 1.5.
    out.imbue(std::locale::classic());
    if constexpr (std::is_same<T, float>::value) out << std::scientific;
    out << v;
    return out.str();
  }
}

template <class T>
void NumericValueBase<T>::Print(std::ostream& out) const {
  const T v = GetValue();
  if constexpr (sizeof(T) == 1)
    out << int(v);
  else
    out << v;
}

template <class T>
bool NumericValueBase<T>::Write(T n) {
  const T c = GetValue();
  // An unchanged value succeeds before the limit check, even if it lies outside the limits. The
  // limits themselves are allowed values.
  if (n == c) return true;
  if (IsLimitCheckOn() && (n < GetLowerLimit() || n > GetUpperLimit())) return false;
  StoreValue(n);
  LogChange(c, n);
  return true;
}

template <class T>
void NumericValueBase<T>::LogChange(T oldValue, T newValue) {
  if (oldValue == newValue) return;
  ValueChangeLogAbs::Report(*this, oldValue);
}

template <class T>
void NumericValueBase<T>::Increment(std::uint32_t step, bool stop) {
  const T c = GetValue();
  const T upper = GetUpperLimit();
  const Wide<T> s = StepOf<T>(step);
  T n;
  // Stop leaves the value as it is rather than moving it to the limit. Without stop, a value whose
  // upper limit is the type's maximum restarts at the lower limit: unsigned char 250 + 10 gives 0
  // with full range, not 4. With an upper limit of 100, 95 + 10 gives 105.
  if (Wide<T>(c) + s <= Wide<T>(upper))
    n = AddWrapping(c, s);
  else if (stop)
    return;
  else if (upper == KPN::Values::RangeMax<T>())
    n = GetLowerLimit();
  else
    n = AddWrapping(c, s);
  StoreValue(n);
  LogChange(c, n);
}

template <class T>
void NumericValueBase<T>::Decrement(std::uint32_t step, bool stop) {
  const T c = GetValue();
  const Wide<T> s = StepOf<T>(step);
  // The lower limit matters only with stop; otherwise the result wraps, so unsigned char 5 - 10
  // gives 251.
  if (stop && Wide<T>(c) - s < Wide<T>(GetLowerLimit())) return;
  const T n = AddWrapping(c, -s);
  StoreValue(n);
  LogChange(c, n);
}

template <class T>
NumericValue<T>::NumericValue(T initial) : m_data(initial), m_initial(initial) {}

template <class T>
NumericValue<T>::NumericValue(T current, T initial, const Limit* limits)
    : NumericValueBase<T>(limits), m_data(current), m_initial(initial) {}

template <class T>
boost::movelib::unique_ptr<Value> NumericValue<T>::Clone() const {
  // Current and initial value are passed separately, so Reset on the clone returns to the
  // original's initial value.
  boost::movelib::unique_ptr<Value> clone(new NumericValue<T>(LoadValue(), m_initial, this->GetLimits()));
  clone->SetInternal(true);
  return clone;
}

// The template bodies are visible only here, so a further type needs its own line below to link.
// bool is absent because it has its own specialisation.
#define KAVENO_NUMERIC_INSTANCES(T)   \
  template class NumericValueBase<T>; \
  template class NumericValue<T>;
KAVENO_NUMERIC_INSTANCES(signed char)
KAVENO_NUMERIC_INSTANCES(unsigned char)
KAVENO_NUMERIC_INSTANCES(short)
KAVENO_NUMERIC_INSTANCES(unsigned short)
KAVENO_NUMERIC_INSTANCES(int)
KAVENO_NUMERIC_INSTANCES(unsigned int)
KAVENO_NUMERIC_INSTANCES(std::int64_t)
KAVENO_NUMERIC_INSTANCES(std::uint64_t)
KAVENO_NUMERIC_INSTANCES(float)
KAVENO_NUMERIC_INSTANCES(double)
#undef KAVENO_NUMERIC_INSTANCES
