#pragma once
// What the event tests share: an environment with a value store, a runtime
// clock, a gate value, shown screens and recording screen changes, MQTT and
// user-log origin; a script manager that records what its triggers ask; and
// a manager read from an event section written by the fixture writer.

#include "script/EventManager.h"
#include "script/ScriptManagerAbs.h"
#include "script/event/Event.h"
#include "script/event/EventClock.h"
#include "script/event/EventEnvironmentAbs.h"
#include "script/event/MqttClientManagerAbs.h"

#include "device/DateTime.h"
#include "project/file/SectionReader.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "tests/fixtures/EventSectionWriter.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TestValueStore.h"
#include "utility/FileStream.h"
#include "utility/WorkQueue.h"

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace EventTest {

class RecordingMqtt : public MqttClientManagerAbs {
 public:
  uint32_t GetOutgoingMessageCount() const override { return count; }
  void Publish(uint32_t n) override { published.push_back(n); }
  uint32_t count = 3;
  std::vector<uint32_t> published;
};

class FakeEnvironment : public EventEnvironmentAbs {
 public:
  FakeEnvironment() { store.InsertBucket(0, 1, 64); }
  std::string GetProjectFilePath() override { return "project.kvp"; }
  ValueStoreAbs* GetValueStore() override { return &store; }
  KPN::Utility::DateTime* GetRuntimeClock() override { return hasRunner ? &clock : nullptr; }
  Value* FindGateValue() override { return gate.get(); }
  bool IsScreenShown(uint16_t screen) override { return shown.count(screen) != 0; }
  void ChangeScreen(uint32_t screen) override { screenChanges.push_back(screen); }
  MqttClientManagerAbs* GetMqttClientManager() override { return hasMqtt ? &mqtt : nullptr; }
  int32_t SetUserLogOrigin(int32_t mode) override {
    origins.push_back(mode);
    const int32_t before = origin;
    origin = mode;
    return before;
  }

  // A tag of type T with the given id and value.
  template <class T>
  NumericValue<T>* AddTag(uint32_t id, T initial) {
    auto* value = new NumericValue<T>(initial);
    store.SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(value));
    return value;
  }
  // Sets the event clock to this local time (the tick stays) and refreshes
  // the runtime clock from it, which tells its listeners, as the runner's
  // refresh does.
  void SetClock(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second) {
    EventClock& events = EventClock::Instance();
    events.SetLocal(year, month, day, hour, minute, second, events.IsSet() ? events.TickMs() : 1000);
    clock.SetToNow();
  }
  // Moves the event clock (tick and time) on and refreshes the runtime clock.
  void Step(uint32_t ms) {
    EventClock::Instance().Step(ms);
    clock.SetToNow();
  }
  ~FakeEnvironment() override { EventClock::Instance().Release(); }

  Fixtures::TestValueStore store;
  KPN::Utility::DateTime clock{0, 0, 0, 1, 1, 2026};
  bool hasRunner = true;
  std::unique_ptr<NumericValue<bool>> gate{new NumericValue<bool>(false)};
  std::set<uint16_t> shown;
  std::vector<uint32_t> screenChanges;
  bool hasMqtt = true;
  RecordingMqtt mqtt;
  int32_t origin = 0;
  std::vector<int32_t> origins;
};

class RecordingScripts : public ScriptManagerNull {
 public:
  bool RunLoadedScript(uint16_t index) override { return Note("run loaded", index); }
  bool RunEventScript(uint16_t index, bool) override { return Note("run from file", index); }
  bool RunLoadedKeyScript(uint16_t key) override { return Note("run loaded key", key); }
  bool RunKeyScript(uint16_t key, bool) override { return Note("run key from file", key); }
  bool LoadScript(uint16_t index) override { return Note("load", index); }
  bool UnloadScript(uint16_t index) override { return Note("unload", index); }
  bool PrepareScript(uint16_t index) override { return Note("prepare", index); }
  bool SubscribeScriptTags(uint16_t index, UpdateObserver*) override { return Note("subscribe", index); }
  bool UnsubscribeScriptTags(uint16_t index, UpdateObserver*) override { return Note("unsubscribe", index); }
  uint16_t GetKeyScriptIndex(uint16_t key) const override { return uint16_t(key + 100); }
  std::string GetScriptName(uint16_t index) const override { return "SCRIPT" + std::to_string(index); }
  bool Deserialize(KPN::DeSer::SectionReader&, const uint8_t*) override { return readOk; }

  bool Note(const char* what, uint16_t n) {
    calls.push_back(std::string(what) + " " + std::to_string(n));
    runOrigins.push_back(origin ? *origin : -1);
    return true;
  }
  bool readOk = true;
  const int32_t* origin = nullptr;
  std::vector<std::string> calls;
  std::vector<int32_t> runOrigins;
};

// Writes the section into a file at a small offset and reads it into a new
// manager; the file can be cut to make short reads.
class ManagerFixture {
 public:
  explicit ManagerFixture(std::size_t cutBytes = 0) : environment(std::make_shared<FakeEnvironment>()) {
    cut = cutBytes;
  }

  bool Load(const Fixtures::EventSectionWriter& section) {
    manager.reset(new EventManager(environment, [this](EventManager&) {
      auto made = std::unique_ptr<RecordingScripts>(new RecordingScripts());
      made->origin = &environment->origin;
      made->readOk = scriptsReadOk;
      scripts = made.get();
      return std::unique_ptr<ScriptManagerAbs>(std::move(made));
    }));
    const Fixtures::EventSectionBytes laid = section.Build(16);
    std::vector<uint8_t> file(16, 0);
    file.insert(file.end(), laid.bytes.begin(), laid.bytes.end());
    file.resize(file.size() - std::min(cut, file.size()));
    header.assign(600, 0);
    section.FillHeader(header, laid);
    const std::string path = dir.File("events.bin");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    KPN::Utility::FileStream stream;
    if (!stream.Open(path, KPN::Utility::FileStream::ModeRead)) return false;
    KPN::DeSer::SectionReader reader(stream, file.size());
    return manager->Deserialize(reader, header.data());
  }

  Event& At(std::size_t i) const { return *manager->GetEvents().at(i); }
  // Delivers the posted tag changes, as the main loop does.
  static void Deliver() { KPN::Utility::WorkQueue::Instance().ProcessPending(); }

  Fixtures::TempDir dir;
  std::shared_ptr<FakeEnvironment> environment;
  std::unique_ptr<EventManager> manager;
  RecordingScripts* scripts = nullptr;
  std::vector<uint8_t> header;
  std::size_t cut = 0;
  bool scriptsReadOk = true;
};

}  // namespace EventTest
