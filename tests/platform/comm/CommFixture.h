// Shared set-up of the communication manager tests: a private comm.ini and
// helpers that create its communications and register tags.
#pragma once

#include "platform/comm/DataModel/Data.h"
#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Error/ObserverAbs.h"
#include "platform/comm/kq/Manager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace commtest {

// Collects error reports with the thread they arrived on.
struct ErrorLog : kq::Error::ObserverAbs {
  std::mutex mutex;
  std::vector<std::string> texts;
  std::vector<std::uint32_t> kinds;
  std::vector<std::thread::id> threads;
  void Notify(const boost::shared_ptr<kq::Error::MessageAbs>& message) override {
    std::lock_guard<std::mutex> lock(mutex);
    texts.push_back(message->GetMessageW());
    kinds.push_back(message->GetKind());
    threads.push_back(std::this_thread::get_id());
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return texts.size();
  }
};

inline bool WaitUntil(const std::function<bool()>& condition, unsigned ms = 3000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

// Declared after a test's tags (and what its callbacks hold): ends every
// communication as the test's body ends, before those go. The fixture's own
// end comes after them, too late for a poll, a state tag's update or a
// callback still under way on the manager thread, which would store into a
// tag already gone.
struct CommunicationsEnd {
  CommunicationsEnd() = default;
  CommunicationsEnd(const CommunicationsEnd&) = delete;
  CommunicationsEnd& operator=(const CommunicationsEnd&) = delete;
  ~CommunicationsEnd() { kq::Manager::Destroy(); }
};

class CommFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kaveno-comm-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    dir = pattern;
    errors = boost::make_shared<ErrorLog>();
  }
  void TearDown() override {
    kq::Manager::Destroy();
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  std::string WriteIni(const std::string& text) {
    std::string path = dir + "/comm.ini";
    std::ofstream(path) << text;
    return path;
  }

  // Creates communication `index` of the written comm.ini.
  int Create(unsigned index) {
    KQL::Plexbuild plexbuild;
    plexbuild.Open(dir);
    auto creator = plexbuild.GetCreator(index);
    auto bag = creator->CreateCommunicationProperties(plexbuild.GetParameters(index));
    return kq::Manager::Instance().CreateCommunication(*bag);
  }

  kq::CommunicationProxy Load(const std::string& ini, unsigned index = 0) {
    WriteIni(ini);
    kq::Manager::Instance().RegisterErrorObserver(errors);
    int number = Create(index);
    EXPECT_NE(kq::detail::Manager::Refused, number);
    return kq::Manager::Instance().GetCommunication(number);
  }

  static boost::shared_ptr<kq::TagAddressBag> Symbol(const std::string& name) {
    auto bag = boost::make_shared<kq::TagAddressBag>();
    bag->Set("Symbol", name);
    return bag;
  }

  static bool Register(const kq::CommunicationProxy& proxy, DataModel::DataAbs& data, const std::string& name,
                       std::uint32_t mode = 5) {
    kq::Core::Tag::SimpleTag tag(&data, Symbol(name), mode, 10);
    return proxy.RegisterTag(tag);
  }

  std::shared_ptr<kq::Simulation::SimulatedPlc> Plc(int number = 0) {
    return kq::Manager::Instance().GetSimulatedPlc(number);
  }

  std::string dir;
  boost::shared_ptr<ErrorLog> errors;
};

}  // namespace commtest
