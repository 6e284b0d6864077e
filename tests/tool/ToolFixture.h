// Shared set-up of the test tool's tests: a private comm.ini with simulated
// PLCs, tag values in the process-wide value store registered with them,
// and a recorder of the runner's notifications.
#pragma once

#include "tool/TestRunner.h"

#include "tests/tags/TagsFixture.h"

#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Manager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "project/values/NumericValue.h"
#include "project/values/OptionalOwner.h"
#include "tags/store/TagNameTable.h"
#include "tags/store/ValueManager.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tooltest {

// The tag tests' fixture (private comm.ini, simulated PLCs) with the tags
// in the process-wide value store, where the runner looks for them.
class ToolFixture : public tagtest::TagsFixture {
 protected:
  // The registration mode of a tag whose project record allows reading
  // (1) and writing (2); the simulated PLC answers it as the IO mode.
  static constexpr std::uint32_t ReadWriteMode = 3;

  void SetUp() override {
    tagtest::TagsFixture::SetUp();
    TagProbe::TestRunner::ResetCommunicationTable();
  }
  void TearDown() override {
    tagtest::TagsFixture::TearDown();
    ValueManager::Destroy();
    TagProbe::TestRunner::ResetCommunicationTable();
  }

  // A tag value of the communication in the value store; registered with
  // the PLC under its name unless `registered` is false.
  Value* MakeTag(std::uint8_t communication, const std::string& name, bool registered = true) {
    auto* value = new NumericValue<int>(0);
    value->SetCommunicationIndex(communication);
    values.emplace_back(value);
    // Named through a table of tag names, as a project gives names.
    const std::int32_t node = static_cast<std::int32_t>(nameNodes.size());
    nameTexts[node] = name;
    nameNodes.push_back({0, node, 0xFFFFFFFFu});
    nameTable.SetNodes(nameNodes);
    value->Init(0, node, false, false, false);
    ValueManager& store = *ValueManager::Instance();
    store.AddBucket(nextId, 1);
    store.SetValue(nextId++, KPN::Utility::OptionalOwner<Value>::Borrow(value));
    if (registered) {
      auto bag = boost::make_shared<kq::TagAddressBag>();
      bag->Set("Symbol", name);
      kq::Core::Tag::SimpleTag tag(value->GetData(), bag, ReadWriteMode, 10);
      EXPECT_TRUE(kq::Manager::Instance().GetCommunication(communication).RegisterTag(tag));
    }
    return value;
  }

  TagProbe::TestRunner::TagNameSource NameSource() {
    return [this](const Value& value) { return nameTable.GetFullName(value); };
  }
  void ClearNames() {
    nameTexts.clear();
    nameNodes.clear();
    nameTable.SetNodes({});
  }

  std::uint32_t nextId = 1;
  std::map<std::int32_t, std::string> nameTexts;
  std::vector<TagNameTable::Node> nameNodes;
  TagNameTable nameTable{[this](std::int32_t id) -> const std::string& { return nameTexts[id]; }};
};

// Records what the runner reports, in order, from any thread.
struct Recorder {
  void Bind(TagProbe::TestRunner& runner) {
    runner.SetTagResultHandler([this](const TagProbe::TagResult& r) {
      std::lock_guard<std::mutex> lock(mutex);
      results.push_back(r);
      events.push_back("result " + r.tagName);
      if (onResult) onResult(r);
    });
    BindOthers(runner);
  }
  // The same records from the runner's batches, which are kept as well.
  void BindBatches(TagProbe::TestRunner& runner) {
    runner.SetTagResultsHandler([this](TagProbe::TagResultBatch& batch) {
      std::vector<TagProbe::TagResult> expanded;
      {
        std::lock_guard<std::mutex> lock(mutex);
        batches.push_back(batch);
        for (const TagProbe::TagResultBatch::Run& run : batch.runs) {
          for (std::uint32_t i = 0; i < run.count; ++i) {
            TagProbe::TagResult r;
            r.communication = batch.communication;
            r.tagName = batch.NameOf(run.first + i);
            r.reason = run.reason;
            r.state = run.state;
            results.push_back(r);
            events.push_back("result " + r.tagName);
            expanded.push_back(r);
          }
        }
      }
      if (onResult)
        for (const TagProbe::TagResult& r : expanded) onResult(r);
    });
    BindOthers(runner);
  }
  void BindOthers(TagProbe::TestRunner& runner) {
    runner.SetFinishedHandler([this](bool stopped, bool ok) {
      std::lock_guard<std::mutex> lock(mutex);
      events.push_back(std::string("finished ") + (stopped ? "stopped" : "done") + (ok ? " ok" : " lost"));
    });
    runner.SetAliveHandler([this] {
      std::lock_guard<std::mutex> lock(mutex);
      events.push_back("alive");
      if (onAlive) onAlive();
    });
  }
  std::mutex mutex;
  std::vector<TagProbe::TagResult> results;
  std::vector<std::string> events;
  std::function<void(const TagProbe::TagResult&)> onResult;
  std::function<void()> onAlive;
  std::vector<TagProbe::TagResultBatch> batches;
};

}  // namespace tooltest
