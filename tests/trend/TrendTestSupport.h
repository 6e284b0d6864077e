/*
 * Stands in for the surroundings of the graph blocks, so that tests control values, time and
 * files. FakeEnvironment answers the manager from public maps that a test fills beforehand and
 * reads afterwards, and its clock moves only when the test changes `now`, unless UseSystemClock is
 * called. Create feeds a section's bytes to the manager through a read callback, as if they came
 * from a project file. Recorder keeps the system messages, and DrainUntil runs the work queue for
 * tests that wait on other threads.
 */
#pragma once
// A graph environment over a test value store, a temporary folder and a
// clock the test sets; and a recorder of system messages.

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/GraphSectionWriter.h"
#include "tests/fixtures/TestValueStore.h"
#include "trend/GraphBlockManager.h"
#include "trend/GraphEnvironment.h"

#include "utility/WorkQueue.h"

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace TrendTest {

class Recorder : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    ids.push_back(id);
    texts.push_back(text);
  }
  // Finds a part of a message too, so tests need not spell out the whole text.
  bool Has(const std::string& text) const {
    for (const std::string& t : texts)
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<SystemMessage::ID> ids;
  std::vector<std::string> texts;
};

// The clock's functions hold a pointer to this object, so it has to stay where it was made; the
// atomic `now` rules out copies. The maps for running state and archive number are keyed by the
// block's position, not by its id.
class FakeEnvironment : public Trend::GraphEnvironmentAbs {
 public:
  explicit FakeEnvironment(const std::string& dir) : m_dir(dir) {
    static std::atomic<int> counter{0};
    // The counter separates environments within a process and the process id separates test runs,
    // so their shared memory does not collide.
    m_prefix = "kaveno-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-";
    // The tick count keeps the lower 32 bits of `now` and wraps after about 49.7 days, while the
    // UTC time uses all 64.
    m_clock.ticks = [this] { return std::uint32_t(now.load()); };
    m_clock.utcMs = [this] { return utcBase + now.load(); };
  }
  ValueStoreAbs& GetValueStore() override { return store; }
  std::string GetProjectText(std::uint32_t id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  }
  std::string GetProjectDirectory() const override { return m_dir; }
  bool HasDataPath() const override { return !dataPath.empty(); }
  std::string GetDataPath() const override { return dataPath; }
  // The look-up with count comes first because at() throws on a missing key. A position nobody has
  // set counts as stopped.
  bool GetGraphRunning(std::uint16_t s) const override { return running.count(s) && running.at(s); }
  void SetGraphRunning(std::uint16_t s, bool r) override { running[s] = r; }
  std::uint16_t GetGraphArchiveNo(std::uint16_t s) const override { return archiveNo.count(s) ? archiveNo.at(s) : 0; }
  void SetGraphArchiveNo(std::uint16_t s, std::uint16_t n) override { archiveNo[s] = n; }
  bool GetCreateGraphBufferOnDemand(std::uint16_t) const override { return false; }
  bool IsBootMediumPathRefused(const std::string& path) const override {
    // A plain prefix comparison. The empty case is tested first, since an empty prefix would match
    // each path and refuse them all.
    return !bootMedium.empty() && path.compare(0, bootMedium.size(), bootMedium) == 0;
  }
  void ConfirmGraphAction(std::uint16_t id, std::uint16_t action) override { confirmations.emplace_back(id, action); }
  std::string GetSharedMemoryPrefix() const override { return m_prefix; }
  void SetSharedMemoryPrefix(const std::string& prefix) { m_prefix = prefix; }
  void UseSystemClock() { m_clock = Trend::Clock::System(); }
  const Trend::Clock& GetClock() const override { return m_clock; }

  // Tag ids from 1; returns the id.
  template <class T>
  std::uint32_t AddTag(T initial) {
    const std::uint32_t id = m_next++;
    // The bucket for the id is made before its value is set. The store takes ownership of the new
    // value.
    store.InsertBucket(0, id, 1);
    store.SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<T>(initial)));
    return id;
  }
  // Does not move the counter of AddTag on, so the id has to be one that AddTag will not hand out
  // later in the same environment.
  template <class T>
  void AddTagWithId(std::uint32_t id, T initial) {
    store.InsertBucket(0, id, 1);
    store.SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<T>(initial)));
  }
  std::uint32_t AddStringTag() {
    const std::uint32_t id = m_next++;
    store.InsertBucket(0, id, 1);
    store.SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(new StringValue(40, DataModel::StrEncoding::Utf8)));
    return id;
  }

  Fixtures::TestValueStore store;
  std::map<std::uint32_t, std::string> texts;
  std::string dataPath, bootMedium;
  std::map<std::uint16_t, bool> running;
  std::map<std::uint16_t, std::uint16_t> archiveNo;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> confirmations;
  // Milliseconds since utcBase: 1000 stands for 14:07:10. It is atomic so that another thread can
  // read the clock while the test moves it.
  std::atomic<std::uint64_t> now{0};
  // 2024-03-05 14:07:09 UTC in ms since 1601.
  std::uint64_t utcBase = 13354121229000ull;

 private:
  std::string m_dir, m_prefix;
  Trend::Clock m_clock;
  std::uint32_t m_next = 1;
};

inline std::string MakeTempDir() {
  // mkdtemp writes the name it has chosen over the X characters, so this has to be a writable
  // array. The closing slash lets callers append file names directly.
  char tmpl[] = "/tmp/kaveno-trend-XXXXXX";
  return std::string(mkdtemp(tmpl)) + "/";
}

// Creates the blocks of a section over the environment.
inline bool Create(GraphBlockManager& manager, const Fixtures::GraphSectionWriter& section, std::uint32_t size = 0) {
  // The callback holds its own copy of the bytes and does not depend on the section or this local.
  const std::vector<std::uint8_t> bytes = section.Bytes();
  return manager.CreateGraphBlocks(
      [bytes](std::uint64_t at, void* out, std::size_t n) {
        // A read past the end copies nothing and reports failure, as a truncated file would.
        if (at + n > bytes.size()) return false;
        std::memcpy(out, bytes.data() + at, n);
        return true;
      },
      0, section.Count(), size ? size : section.RoomNeeded());
}

// Two blocks on one tag: id 1 every second, id 2 every two seconds.
inline Fixtures::GraphSectionWriter TwoBlocks(std::uint32_t tag, std::uint32_t nameId = 0) {
  Fixtures::GraphSectionWriter section;
  for (std::uint16_t id : {1, 2}) {
    Fixtures::GraphBlockSpec b;
    b.id = id;
    // The period equals the id, so over the same time block 2 takes half as many samples as block
    // 1.
    b.periodSeconds = id;
    b.tags = {{tag, nameId}};
    section.Add(b);
  }
  return section;
}

// A graph control that counts the samples it is told of.
class CountingControl : public Trend::GraphControlAbs {
 public:
  void PostNewData() override { ++newData; }
  void PostRestart() override {}
  void SetBusy(bool) override {}
  void SetAutoScale(bool) override {}
  void Invalidate() override {}
  void AppendCurveNames(std::vector<std::string>&) const override {}
  int newData = 0;
};

// Runs this process's work queue (its GUI thread) until the condition holds
// or the time is up.
inline bool DrainUntil(int ms, const std::function<bool()>& condition) {
  // One round for each 5 ms: 1000 gives 200 rounds. Below 5 there is none, and the answer is false
  // without a look at the condition. The time spent on queued work comes on top of the limit.
  for (int i = 0; i < ms / 5; ++i) {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace TrendTest
