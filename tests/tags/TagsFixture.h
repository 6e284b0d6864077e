// Shared set-up of the tag service tests: a private comm.ini with simulated
// PLCs, tag values registered with them, and a GUI-thread stand-in that
// drains the work queue.
#pragma once

#include "tags/comm/CommunicationAccess.h"
#include "tags/store/ValueManager.h"

#include "project/values/NumericValue.h"
#include "utility/WorkQueue.h"

#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Manager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"

#include "../platform/comm/CommFixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tagtest {

using commtest::WaitUntil;

// Runs the work queue on this (the "GUI") thread until the condition holds.
inline bool PumpUntil(const std::function<bool()>& condition, unsigned ms = 3000) {
  return WaitUntil(
      [&] {
        KPN::Utility::WorkQueue::Instance().ProcessPending();
        return condition();
      },
      ms);
}

class TagsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kaveno-tags-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    dir = pattern;
  }
  void TearDown() override {
    kq::Manager::Destroy();
    Tag::CommunicationAccess::Instance().SetNumCommunications(0);
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    values.clear();
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  // Writes comm.ini with one section per entry and creates them all.
  void LoadCommunications(const std::vector<std::string>& sections) {
    std::ofstream ini(dir + "/comm.ini");
    for (std::size_t i = 0; i < sections.size(); ++i) ini << "[Communication" << i << "]\n" << sections[i] << "\n";
    ini.close();
    KQL::Plexbuild plexbuild;
    plexbuild.Open(dir);
    for (unsigned i = 0; i < sections.size(); ++i) {
      auto creator = plexbuild.GetCreator(i);
      auto bag = creator->CreateCommunicationProperties(plexbuild.GetParameters(i));
      ASSERT_NE(kq::detail::Manager::Refused, kq::Manager::Instance().CreateCommunication(*bag));
    }
    Tag::CommunicationAccess::Instance().SetNumCommunications(static_cast<std::uint8_t>(sections.size()));
  }

  // A value of the communication, registered under the PLC address.
  template <class T>
  NumericValue<T>* MakeTag(std::uint8_t communication, const std::string& address, T initial = T()) {
    auto* value = new NumericValue<T>(initial);
    value->SetCommunicationIndex(communication);
    values.emplace_back(value);
    auto bag = boost::make_shared<kq::TagAddressBag>();
    bag->Set("Symbol", address);
    kq::Core::Tag::SimpleTag tag(value->GetData(), bag, 5, 10);
    EXPECT_TRUE(kq::Manager::Instance().GetCommunication(communication).RegisterTag(tag));
    return value;
  }

  template <class T>
  NumericValue<T>* MakeInternal(T initial = T()) {
    auto* value = new NumericValue<T>(initial);
    value->SetInternal(true);
    values.emplace_back(value);
    return value;
  }

  std::shared_ptr<kq::Simulation::SimulatedPlc> Plc(int number = 0) {
    return kq::Manager::Instance().GetSimulatedPlc(number);
  }

  // The entries of a PLC's record that start with the prefix ("write",
  // "command").
  static std::vector<std::string> Entries(const std::vector<std::string>& record, const std::string& prefix) {
    std::vector<std::string> entries;
    for (const auto& entry : record)
      if (entry.rfind(prefix, 0) == 0) entries.push_back(entry);
    return entries;
  }

  std::string dir;
  std::vector<std::unique_ptr<Value>> values;
};

}  // namespace tagtest
