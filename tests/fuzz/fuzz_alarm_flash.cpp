// libFuzzer target for the alarm history in the panel's memory: the input
// is the power-fail journal (its five areas, 2500 bytes, first) followed by
// the history segments, as a restart finds them. The history is loaded (the
// journal replayed), every slot read, one alarm appended and the store
// closed. Every outcome but a crash or an undefined operation is fine.
#include "alarm/Alarm.h"
#include "alarm/AlarmContainer.h"
#include "alarm/Exception.h"
#include "alarm/FlashHistory.h"
#include "alarm/KdxFlash.h"
#include "alarm/MemoryGuids.h"
#include "device/Hwapi.h"
#include "tests/alarm/AlarmTestSupport.h"
#include "tests/fuzz/support/FuzzFiles.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct NoDelete {
  void operator()(ValueStoreAbs*) const {}
};

// Writes bytes [from, from + size) of the input into one area, 0xFF behind.
void Fill(const HWAPI_Guid& guid, std::uint32_t kind, std::uint32_t areaSize, const std::uint8_t* data,
          std::size_t size) {
  HwapiMemoryArea* area = nullptr;
  if (HWAPI_MemoryOpen(&guid, kind, &area) != HWAPI_Success &&
      HWAPI_MemoryCreate(&guid, kind, areaSize, u"fuzz", &area) != HWAPI_Success)
    std::abort();
  std::vector<std::uint8_t> bytes(areaSize, 0xFF);
  std::copy(data, data + std::min<std::size_t>(size, areaSize), bytes.begin());
  if (HWAPI_MemoryWrite(area, 0, bytes.data(), areaSize) != HWAPI_Success) std::abort();
  HWAPI_MemoryClose(&area);
}

// Area a's share of the input starting at offset.
std::size_t Share(std::size_t size, std::size_t offset) { return size > offset ? size - offset : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The device folder goes at exit.
  static const AlarmTest::DeviceDir device;
  static AlarmTest::TagStore store(4);
  static AlarmTest::TagStore* const tags = [] {
    for (int k = 0; k < 4; ++k) store.Configure(k, false, true, true, k == 3);
    return &store;
  }();
  FuzzSupport::Silence();

  const std::uint32_t journalArea = Alarm::KdxFlash::JournalAreaSize;
  for (std::uint32_t a = 0; a < Alarm::KdxFlash::JournalAreaCount; ++a) {
    const std::size_t at = std::size_t(a) * journalArea;
    Fill(Alarm::ParseGuid(Alarm::JournalAreaGuids[a]), 2, journalArea, data + std::min(at, size), Share(size, at));
  }
  const std::size_t segmentsAt = Alarm::KdxFlash::JournalSize;
  for (std::uint32_t s = 0; s < Alarm::FlashHistory::SegmentCount; ++s) {
    const std::size_t at = segmentsAt + std::size_t(s) * Alarm::FlashHistory::FlashAreaSize;
    Fill(Alarm::ParseGuid(Alarm::HistoryAreaGuids[s]), 0, Alarm::FlashHistory::FlashAreaSize, data + std::min(at, size),
         Share(size, at));
  }

  try {
    auto flash = boost::make_shared<Alarm::KdxFlash>();
    Alarm::FlashHistory history(flash, boost::shared_ptr<ValueStoreAbs>(tags, NoDelete()), AlarmTest::TagStore::Base);
    history.SetAlarmCount(4);
    Alarm::AlarmContainer loaded;
    if (history.Load(loaded)) {
      Alarm::FlashHistory::Entry slot;
      for (std::uint32_t i = 0; i < history.GetCapacity(); i += 1 + i / 64) history.ReadEntry(i, slot);
      std::int32_t index = 0;
      Alarm::AlarmContainer merged;
      history.Save(Alarm::Alarm(&tags->Alarm(1), 4242, Alarm::Alarm::KindCame), loaded,
                   std::vector<std::int32_t>(4, -1), index, merged);
    }
    flash->Flush();
  } catch (const std::exception&) {
  }
  return 0;
}
