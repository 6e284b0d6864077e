// Appends to the alarm flash history alone (the history over its block
// store on the device's memory areas, the alarms' bits in a small store of
// their own): the least an alarm that goes into the history costs.
#pragma once

#include "alarm/FlashHistory.h"
#include "alarm/KdxFlash.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Bench {

class AlarmBits : public ValueStoreAbs {
 public:
  static constexpr std::uint32_t Base = 100;
  static constexpr std::uint32_t Count = 64;

  AlarmBits() {
    for (std::uint32_t k = 0; k < Count; ++k) {
      std::unique_ptr<BitValue> bit(new BitValue(false));
      bit->alarmNumber = static_cast<std::uint16_t>(k);
      bit->definitionFlags[1] = 1;
      bit->definitionFlags[2] = 1;
      m_byNumber.push_back(bit.get());
      m_bits[Base + k] = std::move(bit);
    }
  }
  Value* GetValue(std::uint32_t id) const override {
    auto it = m_bits.find(id);
    return it == m_bits.end() ? nullptr : it->second.get();
  }
  void SetValue(std::uint32_t, KPN::Utility::OptionalOwner<Value>&&) override {}
  // By alarm number: the bench's own look-up stays out of what it times.
  BitValue* Bit(std::uint32_t k) { return m_byNumber[k]; }

 private:
  std::map<std::uint32_t, std::unique_ptr<BitValue>> m_bits;
  std::vector<BitValue*> m_byNumber;
};

inline AlarmBits& FlashAlarmBits() {
  static AlarmBits bits;
  return bits;
}

// A history over the store, loaded (empty on a new device).
inline boost::shared_ptr<Alarm::FlashHistory> MakeFlash(
    const boost::shared_ptr<Alarm::BlockStoreAbs>& store = boost::make_shared<Alarm::KdxFlash>()) {
  struct NoDelete {
    void operator()(ValueStoreAbs*) const {}
  };
  auto flash = boost::make_shared<Alarm::FlashHistory>(
      store, boost::shared_ptr<ValueStoreAbs>(&FlashAlarmBits(), NoDelete()), AlarmBits::Base);
  flash->SetAlarmCount(AlarmBits::Count);
  Alarm::AlarmContainer loaded;
  flash->Load(loaded);
  return flash;
}

// Microseconds per append of `count` alarms that came, into a new history
// over the store; `started` is called once the history is loaded.
template <typename Started>
double FlashAppendMicros(int count, const boost::shared_ptr<Alarm::BlockStoreAbs>& store, Started started) {
  auto flash = MakeFlash(store);
  started();
  const std::vector<std::int32_t> open(AlarmBits::Count, -1);
  const Alarm::AlarmContainer none;
  AlarmBits& bits = FlashAlarmBits();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    std::int32_t index;
    Alarm::AlarmContainer merged;
    flash->Save(
        Alarm::Alarm(bits.Bit(std::uint32_t(i) % AlarmBits::Count), 1 + std::uint32_t(i), Alarm::Alarm::KindCame), none,
        open, index, merged);
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / count;
}

inline double FlashAppendMicros(int count) {
  return FlashAppendMicros(count, boost::make_shared<Alarm::KdxFlash>(), [] {});
}

}  // namespace Bench
