// The serving runtime of the tag RPC tests: a daemon-mode process with one
// simulated PLC and the test tag set. It prints "PORT <n>" once its tag
// services serve, then takes one command per stdin line:
//   PLC <id> <n>   the PLC's value changes and is read into the tag
//   GET <id>       prints "VALUE <id> <n>"
//   PLCGET <id>    prints "PLCVALUE <id> <text>"
//   PLCWRITES <id> prints "PLCWRITES <id> <n>": how often the tag was
//                  written to the PLC
//   SET <id> <n>   the tag changes in this process
//   LOSE <id>      the PLC connection is lost while the tag is read
//   STALL <id>     prints "STALLING <id>", waits (at most 10 s) until the
//                  tag no longer holds the PLC's value (a web process
//                  published another one, whose PLC write waits for this
//                  thread), then reads the PLC into the tag as a cycle of
//                  the communication may meanwhile
//   QUIT           tears the tag services down, prints "DOWN" and ends
// Each command's output ends with "DONE <command>".
#include "TagRpcTagSet.h"

#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Manager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "rpc/Module.h"
#include "rpc/RpcClient.h"
#include "sysmsg/CommunicationErrorObserver.h"
#include "sysmsg/Observer.h"
#include "rpc/sysmsg/RemoteLink.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/module/ServicesRemote.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

using namespace tagrpctest;

namespace {

// Every message raised here is printed as "SYSMSG <id> <text>".
class PrintingObserver : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    std::printf("SYSMSG %d %s\n", static_cast<int>(id), text.c_str());
    std::fflush(stdout);
  }
};

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool LoadCommunication(const std::string& dir) {
  std::ofstream ini(dir + "/comm.ini");
  ini << "[Communication0]\n\n";
  ini.close();
  KQL::Plexbuild plexbuild;
  plexbuild.Open(dir);
  auto bag = plexbuild.GetCreator(0)->CreateCommunicationProperties(plexbuild.GetParameters(0));
  if (kq::Manager::Instance().CreateCommunication(*bag) == kq::detail::Manager::Refused) return false;
  Tag::CommunicationAccess::Instance().SetNumCommunications(1);
  return true;
}

void RegisterWithPlc(Value* value, const char* address) {
  auto bag = boost::make_shared<kq::TagAddressBag>();
  bag->Set("Symbol", address);
  kq::Core::Tag::SimpleTag tag(value->GetData(), bag, 5, 10);
  kq::Manager::Instance().GetCommunication(0).RegisterTag(tag);
}

std::shared_ptr<kq::Simulation::SimulatedPlc> Plc() { return kq::Manager::Instance().GetSimulatedPlc(0); }

// Runs one command on the GUI thread; false ends the loop.
bool Run(const std::string& line, const TagSet& tags) {
  std::istringstream in(line);
  std::string command;
  std::uint32_t id = 0;
  long long number = 0;
  in >> command >> id >> number;
  Value* value = ValueManager::Instance()->GetValue(id);
  if (command == "QUIT") return false;
  if (command == "PLC" && value) {
    Plc()->SetValue(PlcAddress(id), kq::Simulation::PlcValue::FromInt(number));
    Tag::CommunicationAccess::Instance().ReadTagSync(value);
  } else if (command == "LOSE" && value) {
    Plc()->SetConnectionLost(true);
    Tag::CommunicationAccess::Instance().ReadTagSync(value);
  } else if (command == "STALL" && value) {
    Print("STALLING " + std::to_string(id));
    const long long plc = Plc()->GetValue(PlcAddress(id)).AsInt();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (value->GetInt32() == plc && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Tag::CommunicationAccess::Instance().ReadTagSync(value);
  } else if (command == "SET" && value) {
    value->Set(static_cast<int>(number));
  } else if (command == "GET" && value) {
    Print("VALUE " + std::to_string(id) + " " + std::to_string(value->GetInt32()));
  } else if (command == "PLCGET") {
    Print("PLCVALUE " + std::to_string(id) + " " + Plc()->GetValue(PlcAddress(id)).ToString());
  } else if (command == "PLCWRITES") {
    const std::string written = std::string("write ") + PlcAddress(id) + "=";
    std::size_t count = 0;
    for (const std::string& entry : Plc()->GetRecord()) count += entry.compare(0, written.size(), written) == 0 ? 1 : 0;
    Print("PLCWRITES " + std::to_string(id) + " " + std::to_string(count));
  }
  (void)tags;
  Print("DONE " + command);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !LoadCommunication(argv[1])) return 2;
  TagSet tags = MakeTagSet(11, 22, 33, 0);
  tags.setpoint->SetUpperLimit(100);
  tags.setpoint->EnableLimitCheck(true);
  for (std::uint32_t id : {LevelId, SetpointId, SecretId, LabelId}) {
    RegisterWithPlc(ValueManager::Instance()->GetValue(id), PlcAddress(id));
    Plc()->SetValue(PlcAddress(id),
                    kq::Simulation::PlcValue::FromInt(ValueManager::Instance()->GetValue(id)->GetInt32()));
  }
  SystemMessage::RegisterObserver(boost::make_shared<PrintingObserver>());
  RegisterCommunicationErrorObserver();
  Q2Q::ModuleKDXDaemon module(0);
  SystemMessage::SetRemote(module.GetRpcClient());
  {
    Tag::ServicesKDXDaemon services(nullptr, module.GetRpcClient());
    services.SetUpPublishing(Tag::Rpc::SharedValues());
    Print("PORT " + std::to_string(module.GetPort()));

    std::mutex lock;
    std::deque<std::string> lines;
    bool closed = false;
    std::thread reader([&] {
      std::string line;
      while (std::getline(std::cin, line)) {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(line);
      }
      std::lock_guard<std::mutex> guard(lock);
      closed = true;
    });
    reader.detach();
    for (;;) {
      KPN::Utility::WorkQueue::Instance().ProcessPending();
      std::string line;
      {
        std::lock_guard<std::mutex> guard(lock);
        if (lines.empty() && closed) break;
        if (!lines.empty()) {
          line = lines.front();
          lines.pop_front();
        }
      }
      if (line.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      if (!Run(line, tags)) break;
    }
  }
  Print("DOWN");
  Print("DONE QUIT");
  std::_Exit(0);
}
