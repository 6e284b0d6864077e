// Stand-ins shared by the touch and backlight suites: a private device
// directory for the simulated drivers, a small tag store, a recording host
// for system windows and system values, and a system-message recorder.
#pragma once

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "device/TouchHostAbs.h"
#include "platform/drivers/DriverSettings.h"
#include "project/values/NumericValue.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/ScopedEnvironment.h"

namespace touchtest {

class MapStore : public ValueStoreAbs {
 public:
  Value* GetValue(std::uint32_t id) const override {
    auto it = values.find(id);
    return it == values.end() ? nullptr : it->second.get();
  }
  void SetValue(std::uint32_t, KPN::Utility::OptionalOwner<Value>&&) override {}
  Value* Add(std::uint32_t id) {
    values[id].reset(new NumericValue<unsigned char>(0));
    return values[id].get();
  }
  bool Bool(std::uint32_t id) const { return GetValue(id)->GetBool(); }
  std::map<std::uint32_t, std::unique_ptr<Value>> values;
};

// A system value that records every write.
class RecordingValue : public NumericValue<unsigned char> {
 public:
  bool Set(unsigned char v) override {
    writes.push_back(v);
    return NumericValue<unsigned char>::Set(v);
  }
  bool Set(bool v) override { return Set(static_cast<unsigned char>(v)); }
  using NumericValue<unsigned char>::Set;
  std::vector<int> writes;
};

struct WindowRequest {
  std::string kind;
  uint32_t id;
  int32_t x, y;
};

class RecordingHost : public KPN::Touch::TouchHostAbs {
 public:
  Value* GetSystemValue(uint32_t id) override {
    auto it = systemValues.find(id);
    return it == systemValues.end() ? nullptr : it->second;
  }
  bool IsBacklightVolatile() override { return backlightVolatile; }
  void PostOpenWindow(uint32_t id, int32_t, int32_t, int32_t, int32_t, bool modal) override {
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back({modal ? "open-modal" : "open", id, 0, 0});
    open.insert(id);
  }
  void PostCloseWindow(uint32_t id) override {
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back({"close", id, 0, 0});
    open.erase(id);
  }
  void PostMoveWindow(uint32_t id, int32_t x, int32_t y) override {
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back({"move", id, x, y});
  }
  bool IsWindowOpen(uint32_t id) override { return open.count(id) != 0; }
  uint32_t GetAnimationLayerCount(uint32_t) override { return layers; }
  void LoadAnimation(uint32_t, uint32_t) override { ++layers; }
  void RunAnimation(uint32_t, bool run) override { animationRunning = run; }
  void ReleaseModal() override { ++modalReleases; }
  void CancelPress() override { ++cancels; }
  void RaiseOverlay() override { ++overlayRaises; }

  std::vector<WindowRequest> Requests(const std::string& kind) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<WindowRequest> out;
    for (auto& r : requests)
      if (r.kind == kind) out.push_back(r);
    return out;
  }

  std::map<uint32_t, Value*> systemValues;
  bool backlightVolatile = false;
  std::mutex mutex;
  std::vector<WindowRequest> requests;
  std::set<uint32_t> open;
  uint32_t layers = 0;
  bool animationRunning = false;
  int modalReleases = 0, cancels = 0, overlayRaises = 0;
};

class MessageRecorder : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    ids.push_back(id);
    texts.push_back(text);
  }
  std::vector<int> ids;
  std::vector<std::string> texts;
};

// A private device directory with the simulated drivers and a message recorder.
class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-touch-XXXXXX";
    dir = mkdtemp(tmpl);
    device.reset(new Fixtures::ScopedEnvironment("KAVENO_DEVICE_DIR", dir));
    messages = boost::make_shared<MessageRecorder>();
    SystemMessage::RegisterObserver(messages);
  }
  void TearDown() override {
    SystemMessage::DestroyService();
    device.reset();
    boost::filesystem::remove_all(dir);
  }
  std::string dir;
  // The device folder before this test comes back after it.
  std::unique_ptr<Fixtures::ScopedEnvironment> device;
  boost::shared_ptr<MessageRecorder> messages;
};

}  // namespace touchtest
