/*
 * Sets up a simulated PLC with three integer tags and makes it reachable through an RPC client.
 * The runtime writes a temporary settings file, creates the communication from it, registers the
 * tags and then starts the daemon, which finds tags through the mapper and posts its work to a
 * separate thread. Two extra services let a test look behind the daemon, at a tag's value and at
 * the PLC's record. The kq manager is shared by the whole process and is destroyed with the
 * runtime, so two runtimes must not overlap.
 */
#include "EmulatedRuntime.h"

#include "platform/comm/DataModel/Data.h"
#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Manager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "rpc/MarshallReader.h"
#include "rpc/ServiceRegistration.h"
#include "rpc/commemul/ModuleKDXDaemon.h"

#include <boost/make_shared.hpp>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace PeerTest {

namespace {

const uint8_t TagValueService = 15, PlcRecordService = 16;

// Resolves ids 1 to 3 to tags and gives null for others; the opposite direction is not supported.
// The pointers are borrowed from the runtime.
class Mapper : public CommEmulQ2Q::Rpc::TagIdMapperAbs {
 public:
  bool GetTagId(const DataModel::DataAbs*, uint32_t&) const override { return false; }
  DataModel::DataAbs* GetData(uint32_t id) const override {
    return id == 1 ? level : id == 2 ? speed : id == 3 ? slow : nullptr;
  }
  DataModel::Data<int>* level = nullptr;
  DataModel::Data<int>* speed = nullptr;
  DataModel::Data<int>* slow = nullptr;
};

// Stands in for the GUI thread: runs posted work in order.
class WorkThread {
 public:
  WorkThread() : m_thread([this] { Run(); }) {}
  ~WorkThread() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_stop = true;
    }
    m_signal.notify_one();
    m_thread.join();
  }
  void Post(const boost::function<void()>& work) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(work);
    m_signal.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      boost::function<void()> work;
      {
        std::unique_lock<std::mutex> guard(m_lock);
        m_signal.wait(guard, [this] { return m_stop || !m_queue.empty(); });
        // Stop is tested before the queue, so work still waiting at destruction is dropped; an
        // item already running is finished before the join returns.
        if (m_stop) return;
        work = m_queue.front();
        m_queue.pop_front();
      }
      // Runs without the lock, so work may itself call Post without a deadlock.
      work();
    }
  }
  std::mutex m_lock;
  std::condition_variable m_signal;
  std::deque<boost::function<void()> > m_queue;
  bool m_stop = false;
  // Declared last because the thread starts in the constructor and uses the members above at once.
  std::thread m_thread;
};

class Inspect : public Q2Q::ServiceHandlerAbs {
 public:
  Inspect(uint8_t id, const boost::shared_ptr<Q2Q::RpcClient>& client, DataModel::Data<int>* level)
      : m_id(id), m_client(client), m_level(level) {}
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer) override {
    if (m_id == TagValueService) {
      // The reply holds one byte, so only the low eight bits get through: 300 would arrive as 44.
      m_client->SendCompletionByte(connection, token, static_cast<uint8_t>(m_level->GetValue()));
      return true;
    }
    Q2Q::CompletionTextResult record;
    record.result = 1;
    for (const std::string& entry : kq::Manager::Instance().GetSimulatedPlc(0)->GetRecord())
      record.text += entry + "\n";
    m_client->SendCompletionText(connection, token, record);
    return true;
  }

 private:
  uint8_t m_id;
  boost::shared_ptr<Q2Q::RpcClient> m_client;
  DataModel::Data<int>* m_level;
};

}  // namespace

class EmulatedRuntime {
 public:
  explicit EmulatedRuntime(const boost::shared_ptr<Q2Q::RpcClient>& client) : speed(7) {
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kaveno-q2q-peer-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    dir = pattern;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Open reads the folder.
    std::ofstream(dir + "/comm.ini") << "[Communication0]\nName=PLC1\nValue.Level=42\nBlockRead.Slow=4000\n";
    KQL::Plexbuild plexbuild;
    plexbuild.Open(dir);
    auto bag = plexbuild.GetCreator(0)->CreateCommunicationProperties(plexbuild.GetParameters(0));
    const int number = kq::Manager::Instance().CreateCommunication(*bag);
    // The settings are read: the folder goes at once, since the tests
    // end this peer with a kill as often as not.
    std::system(("rm -rf '" + dir + "'").c_str());
    kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(number);
    Register(proxy, level, "Level");
    Register(proxy, speed, "Speed");
    Register(proxy, slow, "Slow");
    proxy.RegistrationFinished();
    mapper = boost::make_shared<Mapper>();
    mapper->level = &level;
    mapper->speed = &speed;
    mapper->slow = &slow;
    emulation = boost::make_shared<CommEmulQ2Q::ModuleKDXDaemon>(
        client, mapper, [this](const boost::function<void()>& work) { gui.Post(work); });
    inspectValue.Bind(client, TagValueService, boost::make_shared<Inspect>(TagValueService, client, &level));
    inspectRecord.Bind(client, PlcRecordService, boost::make_shared<Inspect>(PlcRecordService, client, &level));
  }
  // The body runs before the members are destroyed, so the tags outlive the manager that was given
  // their addresses.
  ~EmulatedRuntime() { kq::Manager::Destroy(); }

 private:
  static void Register(const kq::CommunicationProxy& proxy, DataModel::Data<int>& data, const std::string& name) {
    auto address = boost::make_shared<kq::TagAddressBag>();
    address->Set("Symbol", name);
    proxy.RegisterTag(kq::Core::Tag::SimpleTag(&data, address, 5, 10));
  }

  std::string dir;
  DataModel::Data<int> level, speed, slow;
  boost::shared_ptr<Mapper> mapper;
  // Declared before the daemon and so destroyed after it: the daemon's post function refers to
  // this thread.
  WorkThread gui;
  boost::shared_ptr<CommEmulQ2Q::ModuleKDXDaemon> emulation;
  Q2Q::ServiceRegistration inspectValue, inspectRecord;
};

boost::shared_ptr<EmulatedRuntime> StartEmulatedRuntime(const boost::shared_ptr<Q2Q::RpcClient>& client) {
  return boost::make_shared<EmulatedRuntime>(client);
}

}  // namespace PeerTest
