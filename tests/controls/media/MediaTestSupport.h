#pragma once
// What the media control tests share: a recorder of system messages (they
// may come from worker threads), the runtime as the video player and HTML
// viewer see it, with a GUI request list that the test runs, and a wait
// that runs the work queue and the list until a condition holds.

#include "controls/media/MediaEnvironmentAbs.h"
#include "device/GuiRequestList.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace MediaTest {

class Recorder : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    std::lock_guard<std::mutex> guard(lock);
    texts.push_back(text);
  }
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> guard(lock);
    return texts;
  }
  std::size_t Count(const std::string& text) {
    std::size_t n = 0;
    for (const std::string& t : Texts()) n += t == text ? 1 : 0;
    return n;
  }
  std::mutex lock;
  std::vector<std::string> texts;
};

inline boost::shared_ptr<Recorder> RecordMessages() {
  SystemMessage::ClearObservers();
  boost::shared_ptr<Recorder> recorder = boost::make_shared<Recorder>();
  SystemMessage::RegisterObserver(recorder);
  return recorder;
}

class FakeEnvironment : public KPN::Controls::MediaEnvironmentAbs {
 public:
  std::string GetProjectDirectory() const override { return directory; }
  std::string GetProjectText(uint32_t id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  }
  std::string GetTableText(uint32_t id) const override { return GetProjectText(id); }
  std::string ResolvePath(const std::string& path) const override { return path; }
  Value* GetVolumeTag() override { return nullptr; }
  uint32_t GetAudioVolume() const override { return volume; }
  void SetAudioVolume(uint32_t percent) override { volume = percent; }
  void StoreVideoState(uint32_t screen, const std::string& d, const std::string& p, uint32_t position,
                       int32_t state) override {
    states[screen] = std::make_tuple(d, p, position, state);
  }
  bool GetVideoState(uint32_t screen, std::string& d, std::string& p, uint32_t& position,
                     int32_t& state) const override {
    auto it = states.find(screen);
    if (it == states.end()) return false;
    std::tie(d, p, position, state) = it->second;
    return true;
  }
  KPN::Utility::GuiRequestList* GetRequests() override { return &requests; }
  void CloseDialog() override { ++dialogsClosed; }
  std::uintptr_t GetMainWindow() const override { return 1; }

  std::string directory;
  std::map<uint32_t, std::string> texts;
  uint32_t volume = 100;
  std::map<uint32_t, std::tuple<std::string, std::string, uint32_t, int32_t>> states;
  KPN::Utility::GuiRequestList requests;
  int dialogsClosed = 0;
};

// Runs the work queue and the requests until the condition holds.
template <class F>
bool Until(KPN::Utility::GuiRequestList* requests, F condition, int ms = 15000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    if (requests) requests->ProcessPending();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace MediaTest
