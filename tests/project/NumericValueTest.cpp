// Typed numeric values: saturating conversions, limits, increments, clones,
// bool and bit values, durations and the optional owner reference.
#include "project/values/BoolValue.h"
#include "project/values/DurationValue.h"
#include "project/values/NumericValue.h"
#include "project/values/OptionalOwner.h"
#include "project/values/StringValue.h"
#include "project/values/ValueChangeLogAbs.h"
#include "project/format/ValueFormatter.h"

#include <gtest/gtest.h>

#include <new>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

namespace {

using Make = std::function<std::unique_ptr<Value>()>;
template <class T>
Make MakeNumeric() {
  return [] { return std::unique_ptr<Value>(new NumericValue<T>(T())); };
}

struct WriteCase {
  const char* name;
  Make make;
  std::function<bool(Value&)> write;
  double expected;  // read back through GetDouble
};

TEST(NumericValue, WritesSaturateIntoTheTargetType) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const WriteCase cases[] = {
      {"70000 into short", MakeNumeric<short>(), [](Value& v) { return v.Set(70000); }, 32767},
      {"-70000 into short", MakeNumeric<short>(), [](Value& v) { return v.Set(-70000); }, -32768},
      {"-5 into unsigned int", MakeNumeric<unsigned int>(), [](Value& v) { return v.Set(-5); }, 0},
      {"-5 into unsigned short", MakeNumeric<unsigned short>(), [](Value& v) { return v.Set(-5); }, 0},
      {"-5 into unsigned int64", MakeNumeric<std::uint64_t>(), [](Value& v) { return v.Set(-5); }, 0},
      {"-1 int64 into unsigned int64", MakeNumeric<std::uint64_t>(), [](Value& v) { return v.Set(std::int64_t(-1)); },
       0},
      {"3e9 into int", MakeNumeric<int>(), [](Value& v) { return v.Set(3e9); }, 2147483647},
      {"-1.5 into int", MakeNumeric<int>(), [](Value& v) { return v.Set(-1.5); }, -1},
      {"0.6 into int", MakeNumeric<int>(), [](Value& v) { return v.Set(0.6); }, 0},
      {"NaN into int", MakeNumeric<int>(),
       [nan](Value& v) {
         v.Set(7);
         return v.Set(nan);
       },
       0},
      {"NaN into signed char", MakeNumeric<signed char>(),
       [nan](Value& v) {
         v.Set(7);
         return v.Set(nan);
       },
       0},
      {"NaN into int64", MakeNumeric<std::int64_t>(),
       [nan](Value& v) {
         v.Set(7);
         return v.Set(nan);
       },
       0},
      {"200 into signed char", MakeNumeric<signed char>(), [](Value& v) { return v.Set(200); }, 127},
      {"300 into unsigned char", MakeNumeric<unsigned char>(), [](Value& v) { return v.Set(300); }, 255},
      {"uint64 max into int64", MakeNumeric<std::int64_t>(),
       [](Value& v) { return v.Set(std::numeric_limits<std::uint64_t>::max()); }, 9223372036854775807.0},
      {"1e30 into uint64", MakeNumeric<std::uint64_t>(), [](Value& v) { return v.Set(1e30); }, 18446744073709551615.0},
      {"int max into float", MakeNumeric<float>(), [](Value& v) { return v.Set(2147483647); }, 2147483648.0},
      {"true into double", MakeNumeric<double>(), [](Value& v) { return v.Set(true); }, 1.0},
  };
  for (const WriteCase& c : cases) {
    std::unique_ptr<Value> v = c.make();
    EXPECT_TRUE(c.write(*v)) << c.name;
    EXPECT_EQ(c.expected, v->GetDouble()) << c.name;
  }
}

TEST(NumericValue, DoubleBeyondFloatRangeBecomesInfinity) {
  NumericValue<float> f;
  EXPECT_TRUE(f.Set(1e300));
  EXPECT_TRUE(std::isinf(f.GetValue()) && f.GetValue() > 0);
  EXPECT_TRUE(f.Set(-1e300));
  EXPECT_TRUE(std::isinf(f.GetValue()) && f.GetValue() < 0);
  // Just above the largest float, but closer to it than to the next step.
  EXPECT_TRUE(f.Set(double(std::numeric_limits<float>::max()) * (1 + 1e-9)));
  EXPECT_EQ(std::numeric_limits<float>::max(), f.GetValue());
}

TEST(NumericValue, ReadsSaturateIntoEveryType) {
  NumericValue<int> minusOne(-1);
  EXPECT_EQ(0u, minusOne.GetUInt32());
  EXPECT_EQ(0u, minusOne.GetUInt64());
  EXPECT_EQ(-1, minusOne.GetInt8());
  NumericValue<signed char> lowest(-128);
  EXPECT_EQ(0, lowest.GetUInt16());
  NumericValue<unsigned int> top(4294967295u);
  EXPECT_EQ(2147483647, top.GetInt32());
  EXPECT_EQ(32767, top.GetInt16());
  NumericValue<double> nan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(nan.GetBool());
  EXPECT_EQ(0, nan.GetInt32());
  EXPECT_EQ(0, nan.GetInt64());
  NumericValue<double> huge(1e300);
  EXPECT_TRUE(std::isinf(huge.GetFloat()));
  EXPECT_EQ(std::numeric_limits<short>::max(), huge.GetInt16());
}

TEST(NumericValue, FreshValueHeader) {
  NumericValue<int> v(5);
  EXPECT_EQ(0u, v.GetHeaderWord());
  EXPECT_EQ(-1, v.GetRecordWord32());
  EXPECT_EQ(0xFFFF, v.GetRecordWord16());
  EXPECT_EQ(0xFF, v.GetCommunicationIndex());
  EXPECT_EQ(0x10, v.GetFlags());
  EXPECT_EQ(0, v.GetRefreshed());
  v.SetInternal(true);
  v.EnableLimitCheck(true);
  v.SetLocal(true);
  v.Init(1, 2, false, false, false);
  EXPECT_EQ(0x07, v.GetFlags());
  v.Init(1, 2, true, true, true);
  EXPECT_EQ(0x3F, v.GetFlags());
  EXPECT_FALSE(NumericValue<int>().EnableLimitCheck(true));
  NumericValue<int> w;
  w.EnableLimitCheck(true);
  EXPECT_TRUE(w.EnableLimitCheck(true));
}

TEST(NumericValue, TypeAnswers) {
  struct Case {
    std::unique_ptr<Value> v;
    int code;
    unsigned size;
    bool isSigned, floating;
  };
  Case cases[] = {
      {std::make_unique<NumericValue<signed char>>(), 3, 1, true, false},
      {std::make_unique<NumericValue<unsigned char>>(), 7, 1, false, false},
      {std::make_unique<NumericValue<short>>(), 4, 2, true, false},
      {std::make_unique<NumericValue<unsigned short>>(), 8, 2, false, false},
      {std::make_unique<NumericValue<int>>(), 5, 4, true, false},
      {std::make_unique<NumericValue<unsigned int>>(), 9, 4, false, false},
      {std::make_unique<NumericValue<std::int64_t>>(), 6, 8, true, false},
      {std::make_unique<NumericValue<std::uint64_t>>(), 10, 8, false, false},
      {std::make_unique<NumericValue<float>>(), 11, 4, true, true},
      {std::make_unique<NumericValue<double>>(), 12, 8, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, c.v->GetDataType());
    EXPECT_EQ(c.code, c.v->GetData()->GetType());
    EXPECT_EQ(c.size, c.v->GetSize());
    EXPECT_EQ(c.isSigned, c.v->IsSigned()) << c.code;
    EXPECT_EQ(c.floating, c.v->IsFloatingPoint());
    EXPECT_TRUE(c.v->IsNumeric());
    EXPECT_FALSE(c.v->IsBool() || c.v->IsString() || c.v->IsDuration() || c.v->IsSystemValue());
    EXPECT_FALSE(c.v->Set(std::string("1")));
  }
}

TEST(NumericValue, InclusiveLimitCheck) {
  NumericValue<int> v(0);
  v.SetLowerLimit(-10);
  v.SetUpperLimit(10);
  v.EnableLimitCheck(true);
  EXPECT_TRUE(v.Set(-10));
  EXPECT_TRUE(v.Set(10));
  EXPECT_FALSE(v.Set(11));
  EXPECT_EQ(10, v.GetValue());
  EXPECT_FALSE(v.Set(-11));
  // The bool overload ignores the limits.
  v.SetLowerLimit(5);
  EXPECT_TRUE(v.Set(true));
  EXPECT_EQ(1, v.GetValue());
  // Writing the current datum is accepted even outside the limits.
  EXPECT_TRUE(v.Set(1));
  // The conversion happens before the check: 200 becomes 127.
  NumericValue<signed char> c(0);
  c.SetUpperLimit(100);
  c.EnableLimitCheck(true);
  EXPECT_FALSE(c.Set(200));
  c.SetUpperLimit(127);
  EXPECT_TRUE(c.Set(200));
  EXPECT_EQ(127, c.GetValue());
}

TEST(NumericValue, LimitReferencingAnotherValue) {
  NumericValue<int> upper(50);
  NumericValue<int> v(0);
  v.GetLimits()[NumericValueBase<int>::UpperLimit].SetReference(&upper);
  v.EnableLimitCheck(true);
  EXPECT_TRUE(v.Set(50));
  EXPECT_FALSE(v.Set(51));
  upper.Set(60);
  EXPECT_EQ(60, v.GetUpperLimit());
  EXPECT_TRUE(v.Set(51));
  // A clone keeps the reference as a reference.
  auto clone = v.Clone();
  auto* numeric = dynamic_cast<NumericValue<int>*>(clone.get());
  ASSERT_NE(nullptr, numeric);
  EXPECT_TRUE(numeric->GetLimits()[NumericValueBase<int>::UpperLimit].isReference);
  upper.Set(70);
  EXPECT_EQ(70, numeric->GetUpperLimit());
  EXPECT_TRUE(numeric->IsInternal());
  EXPECT_EQ(51, numeric->GetValue());
  EXPECT_EQ(0, numeric->GetInitialValue());
}

// Values that keep the whole range of their type share their limits: a
// limit written on one, through any path, must reach no other value.
TEST(NumericValue, LimitsOfOneValueNeverReachAnother) {
  using Base = NumericValueBase<short>;
  NumericValue<short> a(0), b(0), c(0);
  a.SetUpperLimit(10);
  b.GetLimits()[Base::LowerLimit].SetConstant(-5);
  const Base& fresh = c;
  EXPECT_EQ(10, a.GetUpperLimit());
  EXPECT_EQ(-32768, a.GetLowerLimit());
  EXPECT_EQ(-5, b.GetLowerLimit());
  EXPECT_EQ(32767, b.GetUpperLimit());
  EXPECT_EQ(32767, fresh.GetLimits()[Base::UpperLimit].constant);
  EXPECT_EQ(-32768, fresh.GetLimits()[Base::LowerLimit].constant);

  // Stored cells replace all four; a later reset gives the whole range back.
  Base::Limit cells[Base::LimitCount];
  std::copy(fresh.GetLimits(), fresh.GetLimits() + Base::LimitCount, cells);
  cells[Base::UpperDisplayLimit].SetConstant(100);
  c.SetLimits(cells);
  EXPECT_EQ(100, c.GetUpperDisplayLimit());
  a.ResetLimits();
  EXPECT_EQ(32767, a.GetUpperLimit());
  EXPECT_EQ(100, c.GetUpperDisplayLimit());

  // A clone of a full-range value is independent of its source.
  auto clone = NumericValue<short>(0).Clone();
  auto* copy = dynamic_cast<NumericValue<short>*>(clone.get());
  ASSERT_NE(nullptr, copy);
  copy->SetLowerLimit(7);
  EXPECT_EQ(7, copy->GetLowerLimit());
  EXPECT_EQ(-32768, NumericValue<short>(0).GetLowerLimit());
  EXPECT_EQ(32767, b.GetUpperLimit());
}

TEST(NumericValue, IncrementAndDecrement) {
  struct Case {
    const char* name;
    Make make;
    double start, lower, upper;
    bool increment;
    std::uint32_t step;
    bool stop;
    double expected;
  };
  const Case cases[] = {
      {"9 up 3 past upper 10", MakeNumeric<int>(), 9, 0, 10, true, 3, false, 12},
      {"9 up 3 stop", MakeNumeric<int>(), 9, 0, 10, true, 3, true, 9},
      {"126 up 3 wraps to lower", MakeNumeric<signed char>(), 126, 2, 127, true, 3, false, 2},
      {"126 up 3 stop", MakeNumeric<signed char>(), 126, 2, 127, true, 3, true, 126},
      {"5 up 3 inside", MakeNumeric<unsigned char>(), 5, 0, 255, true, 3, false, 8},
      {"254 up 3 wraps to lower", MakeNumeric<unsigned char>(), 254, 0, 255, true, 3, false, 0},
      {"float 1.5 up 2", MakeNumeric<float>(), 1.5, -100, 100, true, 2, false, 3.5},
      {"3 down 3 stop to lower", MakeNumeric<int>(), 3, 0, 10, false, 3, true, 0},
      {"1 down 3 stop", MakeNumeric<int>(), 1, 0, 10, false, 3, true, 1},
      {"uchar 1 down 3 wraps", MakeNumeric<unsigned char>(), 1, 0, 255, false, 3, false, 254},
      {"schar -127 down 3 wraps", MakeNumeric<signed char>(), -127, -128, 127, false, 3, false, 126},
      {"uint64 0 down 1 wraps", MakeNumeric<std::uint64_t>(), 0, 0, 1e30, false, 1, false, 18446744073709551615.0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Value> v = c.make();
    v->Set(c.start);
    auto setLimits = [&](auto* n) {
      if (!n) return;
      using T = std::decay_t<decltype(n->GetValue())>;
      n->SetLowerLimit(KPN::Values::SaturatingCast<T>(c.lower));
      n->SetUpperLimit(KPN::Values::SaturatingCast<T>(c.upper));
    };
    setLimits(dynamic_cast<NumericValueBase<int>*>(v.get()));
    setLimits(dynamic_cast<NumericValueBase<signed char>*>(v.get()));
    setLimits(dynamic_cast<NumericValueBase<unsigned char>*>(v.get()));
    setLimits(dynamic_cast<NumericValueBase<float>*>(v.get()));
    setLimits(dynamic_cast<NumericValueBase<std::uint64_t>*>(v.get()));
    if (c.increment)
      v->Increment(c.step, c.stop);
    else
      v->Decrement(c.step, c.stop);
    EXPECT_EQ(c.expected, v->GetDouble()) << c.name;
  }
}

TEST(NumericValue, TextAndStreamOutput) {
  std::ostringstream out;
  out << NumericValue<signed char>(-5) << '|' << NumericValue<unsigned char>(65) << '|' << NumericValue<double>(0.5);
  EXPECT_EQ("-5|65|0.5", out.str());
  EXPECT_EQ("-128", NumericValue<signed char>(-128).ToString());
  EXPECT_EQ("-9223372036854775808", NumericValue<std::int64_t>(std::numeric_limits<std::int64_t>::min()).ToString());
  EXPECT_EQ("18446744073709551615", NumericValue<std::uint64_t>(std::numeric_limits<std::uint64_t>::max()).ToString());
  EXPECT_EQ("0", NumericValue<unsigned short>(0).ToString());
  EXPECT_EQ("1.500000e+00", NumericValue<float>(1.5f).ToString());
  EXPECT_EQ("1.23457e+06", NumericValue<double>(1234567.0).ToString());
}

class CountingObserver : public DataModel::ObserverAbs {
 public:
  void OnValueChanged(DataModel::DataAbs*) override { ++changes; }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}
  int changes = 0;
};

TEST(NumericValue, ResetAndAssign) {
  NumericValue<int> v(7);
  v.Set(9);
  v.Reset();
  EXPECT_EQ(7, v.GetValue());
  NumericValue<short> target(0);
  EXPECT_TRUE(NumericValue<int>(70000).AssignTo(target));
  EXPECT_EQ(32767, target.GetValue());
}

TEST(BoolValue, TruthOfEveryWrite) {
  NumericValue<bool> b(false);
  EXPECT_TRUE(b.Set(256));
  EXPECT_TRUE(b.GetBool());
  EXPECT_TRUE(b.Set(0.0));
  EXPECT_FALSE(b.GetBool());
  EXPECT_TRUE(b.Set(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(b.GetBool());
  b.Set(false);
  EXPECT_TRUE(b.Set(std::uint64_t(1) << 40));
  EXPECT_TRUE(b.GetBool());
  EXPECT_FALSE(b.Set(std::string("1")));
  EXPECT_EQ(1, b.GetInt32());
  EXPECT_EQ(1.0, b.GetDouble());
  EXPECT_EQ("1", b.ToString());
  EXPECT_TRUE(b.IsNumeric());
  EXPECT_EQ(2, b.GetDataType());
  BitValue bit;
  EXPECT_FALSE(bit.IsNumeric());
  EXPECT_TRUE(bit.IsBool());
  EXPECT_EQ(1, bit.GetDataType());
}

TEST(BoolValue, ToggleNotifiesEachTime) {
  NumericValue<bool> b(false);
  CountingObserver observer;
  b.GetData()->AddObserver(&observer);
  EXPECT_TRUE(b.Toggle());
  EXPECT_TRUE(b.Toggle());
  EXPECT_FALSE(b.GetBool());
  EXPECT_EQ(2, observer.changes);
  EXPECT_TRUE(b.Set(false));
  EXPECT_EQ(2, observer.changes);
  b.GetData()->RemoveObserver(&observer);
}

TEST(BoolValue, ClonesCopyTheDefinition) {
  BitValue bit(true);
  bit.textId = 11;
  bit.severity = 2;
  bit.definitionFlags[3] = 1;
  auto clone = bit.Clone();
  auto* copy = dynamic_cast<BitValue*>(clone.get());
  ASSERT_NE(nullptr, copy);
  EXPECT_TRUE(copy->GetBool());
  EXPECT_EQ(11u, copy->textId);
  EXPECT_EQ(2, copy->severity);
  EXPECT_EQ(1, copy->definitionFlags[3]);
  EXPECT_TRUE(copy->IsInternal());
  NumericValue<bool> b(true);
  b.Set(false);
  auto bc = b.Clone();
  bc->Reset();
  EXPECT_TRUE(bc->GetBool());
}

TEST(DurationValue, CountsMilliseconds) {
  DurationValue d(7, 0);
  EXPECT_TRUE(d.Set(1.9));
  EXPECT_EQ(1, d.GetValue());
  EXPECT_TRUE(d.Set(1e30));
  EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), d.GetValue());
  EXPECT_TRUE(d.Set(250));
  auto* data = static_cast<DataModel::Data<DataModel::Duration>*>(d.GetData());
  EXPECT_EQ(7u, data->GetValue().kind);
  EXPECT_EQ(250, data->GetValue().milliseconds);
  std::ostringstream out;
  out << d;
  EXPECT_EQ("250 ms", out.str());
  EXPECT_EQ("250", d.ToString());
  EXPECT_TRUE(d.IsDuration() && d.IsSigned() && d.IsNumeric());
  EXPECT_EQ(6, d.GetDataType());
  EXPECT_EQ(14, d.GetData()->GetType());

  d.SetUpperLimit(1000);
  d.EnableLimitCheck(true);
  EXPECT_FALSE(d.Set(1001));
  EXPECT_TRUE(d.Set(1000));

  NumericValue<int> target(3);
  EXPECT_FALSE(d.AssignTo(target));
  EXPECT_EQ(3, target.GetValue());
  d.Reset();
  EXPECT_EQ(1000, d.GetValue());

  auto clone = d.Clone();
  auto* copy = dynamic_cast<DurationValue*>(clone.get());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), copy->GetUpperLimit());
  EXPECT_EQ(1000, copy->GetInitialValue());
  EXPECT_TRUE(copy->IsInternal());
}

TEST(StringValue, TakesTextOnly) {
  StringValue s(std::string("abc"), DataModel::StrEncoding::Utf8, 1, 20);
  EXPECT_TRUE(s.IsString());
  EXPECT_EQ(13, s.GetDataType());
  EXPECT_EQ(20u, s.GetSize());
  EXPECT_FALSE(s.Set(5));
  EXPECT_TRUE(s.Set(std::string("xyz")));
  EXPECT_EQ("xyz", s.GetText());
  EXPECT_FALSE(s.SetText("xyz"));
  s.Reset();
  EXPECT_EQ("", s.GetText());
}

class RecordingLog : public ValueChangeLogAbs {
 public:
  bool ShouldLogValueChange(const Value& value) override {
    return value.HasFlag(Value::FlagUserLogged) && !value.IsInternal();
  }
  void LogValueChange(ValueFormatter& now, ValueFormatter& old) override {
    entries.push_back(old.GetText() + "->" + now.GetText());
  }
  std::vector<std::string> entries;
};

TEST(NumericValue, ChangesGoToTheUserLog) {
  RecordingLog log;
  ValueChangeLogAbs::Install(&log);
  NumericValue<int> v(1);
  v.Set(5);
  v.Set(5);
  v.Increment(2, false);
  v.Set(true);  // the bool overload writes no entry
  NumericValue<bool> b(false);
  b.Set(1);
  b.Toggle();  // nor does a toggle
  BitValue bit;
  bit.Set(true);
  NumericValue<int> quiet(0);
  quiet.SetInternal(true);
  quiet.Set(3);
  ValueChangeLogAbs::Install(nullptr);
  const std::vector<std::string> expected = {"1->5", "5->7", "0->1"};
  EXPECT_EQ(expected, log.entries);
}

struct Tracked {
  explicit Tracked(int* deaths) : deaths(deaths) {}
  virtual ~Tracked() { ++*deaths; }
  int* deaths;
};
struct TrackedChild : Tracked {
  using Tracked::Tracked;
};

TEST(OptionalOwner, OwnsOrBorrows) {
  using KPN::Utility::OptionalOwner;
  int deaths = 0;
  {
    OptionalOwner<Tracked> empty;
    empty.Reset();
    OptionalOwner<Tracked> nothing = OptionalOwner<Tracked>::Own(nullptr);
    EXPECT_FALSE(nothing.IsOwned());
    Tracked borrowed(&deaths);
    OptionalOwner<Tracked> b = OptionalOwner<Tracked>::Borrow(&borrowed);
    b.Reset();
    EXPECT_EQ(0, deaths);
    EXPECT_FALSE(b);
    OptionalOwner<Tracked> owner = OptionalOwner<Tracked>::Own(new Tracked(&deaths));
    OptionalOwner<Tracked> moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_TRUE(moved.IsOwned());
    owner.Reset();
    EXPECT_EQ(0, deaths);
    moved = boost::movelib::unique_ptr<Tracked>(new Tracked(&deaths));
    EXPECT_EQ(1, deaths);
    OptionalOwner<TrackedChild> child = OptionalOwner<TrackedChild>::Borrow(nullptr);
    OptionalOwner<Tracked> base(OptionalOwner<TrackedChild>::Own(new TrackedChild(&deaths)));
    EXPECT_TRUE(base.IsOwned());
  }
  EXPECT_EQ(4, deaths);  // the two owned objects and the borrowed one on the stack
}

// An object in place is destroyed by its owner and its memory left alone:
// the bytes after it, and the memory itself, stay the caller's.
TEST(OptionalOwner, InPlaceObjectsAreDestroyedNotFreed) {
  using KPN::Utility::OptionalOwner;
  int deaths = 0;
  alignas(TrackedChild) unsigned char memory[2 * sizeof(TrackedChild)];
  {
    OptionalOwner<TrackedChild> child = OptionalOwner<TrackedChild>::InPlace(new (memory) TrackedChild(&deaths));
    EXPECT_TRUE(child.IsOwned());
    EXPECT_TRUE(child.IsInPlace());
    EXPECT_FALSE(child.IsBorrowed());
    // Kept in place through a move to the base class and an assignment.
    OptionalOwner<Tracked> base(std::move(child));
    EXPECT_FALSE(child);
    EXPECT_TRUE(base.IsInPlace());
    OptionalOwner<Tracked> other;
    other = std::move(base);
    EXPECT_TRUE(other.IsInPlace());
    EXPECT_EQ(other.Get(), reinterpret_cast<Tracked*>(memory));
    EXPECT_EQ(0, deaths);
    // Replaced by a heap object: the one in place is destroyed.
    other = boost::movelib::unique_ptr<Tracked>(new Tracked(&deaths));
    EXPECT_EQ(1, deaths);
    EXPECT_FALSE(other.IsInPlace());
    OptionalOwner<Tracked> second =
        OptionalOwner<Tracked>::InPlace(new (memory + sizeof(TrackedChild)) Tracked(&deaths));
    second.Reset();
    EXPECT_EQ(2, deaths);
    EXPECT_FALSE(second);
  }
  EXPECT_EQ(3, deaths);
}

}  // namespace
