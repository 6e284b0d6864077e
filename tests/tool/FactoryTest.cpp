// The tool's module factory: the event manager without events, and the
// communications' errors, which reach the system messages on the GUI
// thread only (where the operator's display and the watchdog live).
#include "tool/Factory.h"
#include "tool/ProjectLoader.h"

#include "app/project/Project.h"
#include "platform/comm/kq/Manager.h"
#include "project/file/ProjectFile.h"
#include "project/load/Factory.h"
#include "script/EventManagerNull.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"
#include "tests/fixtures/DemoProject.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The threads on which message 20 arrived.
class DisturbedThreads : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string&, SystemMessage::Level, SystemMessage::Action) override {
    if (id != 20) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::thread::id> m_threads;
};

int runtimeMode = 0;

}  // namespace

TEST(ToolFactory, EventManagerHasNoEvents) {
  TagProbe::Factory factory;
  Project project(false, false, false, false, &runtimeMode);
  const boost::shared_ptr<EventManagerAbs> events = factory.CreateEventManager(project);
  const auto* null = dynamic_cast<const EventManagerNull*>(events.get());
  ASSERT_NE(nullptr, null);
  EXPECT_EQ(100u, events->GetCycleTime());
  events->StartAll();
  EXPECT_FALSE(events->HasEventOfType(20));
  EXPECT_TRUE(events->Notify(true, 20, 0xFFFFFFFFu));
  EXPECT_TRUE(events->Cycle());
  EXPECT_EQ(nullptr, events->GetScriptManager());
  EXPECT_EQ(0u, events->GetTimeSlots().Size());
  events->StopAll();
}

TEST(ToolFactory, CommunicationErrorsReachTheSystemMessagesOnTheGuiThreadOnly) {
  Fixtures::TempDir dir;
  // The second communication has no PLC and reports an error every 200 ms.
  Fixtures::MakeDemoProject(true).WriteTo(dir.Path());
  const auto seen = boost::make_shared<DisturbedThreads>();
  SystemMessage::RegisterObserver(seen);
  {
    TagProbe::Factory factory;
    const boost::shared_ptr<KPN::DeSer::Factory> deserialization = factory.CreateDeserializationFactory();
    Project project(false, false, false, false, &runtimeMode);
    boost::shared_ptr<ConfigAbs> configuration;
    TagProbe::ProjectLoader::Hooks hooks;
    hooks.createConfiguration = [&](ProjectAbs& p, const std::string& name) {
      configuration = factory.CreateConfiguration(p, name);
      return configuration;
    };
    KPN::DeSer::ProjectFile file(dir.Path(), "");
    ASSERT_TRUE(file.Open());
    TagProbe::ProjectLoader loader;
    ASSERT_TRUE(loader.Load(dir.Path(), file.GetHeader(), file.GetReader(), *deserialization, project, hooks));

    // This thread plays the GUI thread: it drains the work queue until
    // a few reports have come through it.
    KPN::Utility::WorkQueue& queue = KPN::Utility::WorkQueue::Instance();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen->Threads().size() < 3 && std::chrono::steady_clock::now() < end) {
      queue.ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kq::Manager::Destroy();
    queue.ProcessPending();
  }
  SystemMessage::ClearObservers();
  ValueManager::Destroy();

  const std::vector<std::thread::id> threads = seen->Threads();
  ASSERT_GE(threads.size(), 3u);
  for (const std::thread::id& thread : threads) EXPECT_EQ(std::this_thread::get_id(), thread);
}
