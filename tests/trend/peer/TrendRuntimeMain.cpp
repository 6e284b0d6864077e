// A serving runtime process for the trend tests: a Q2Q server with the
// graph block manager over two blocks (id 1 every second, id 2 every two
// seconds) on one changing tag, sharing the memory named by argv[1]. It
// prints "PORT <n>", then "STATE <id> <0|1>" whenever a block's recording
// state changes, and ends when its stdin closes.
#include "rpc/Module.h"
#include "tests/trend/TrendTestSupport.h"
#include "utility/WorkQueue.h"

#include <cstdio>
#include <poll.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  auto env = std::make_shared<TrendTest::FakeEnvironment>(argv[2]);
  env->SetSharedMemoryPrefix(argv[1]);
  env->UseSystemClock();
  const std::uint32_t tag = env->AddTag<int>(0);
  const Fixtures::GraphSectionWriter section = TrendTest::TwoBlocks(tag);
  Q2Q::ModuleKDXDaemon module(0);
  GraphBlockManagerKDX manager(env, module.GetRpcClient());
  if (!TrendTest::Create(manager, section)) return 3;
  manager.StartThreads();
  module.GetRpcClient()->Start();
  std::printf("PORT %u\n", static_cast<unsigned>(module.GetPort()));
  std::fflush(stdout);

  bool shown[2] = {false, false};
  int value = 0;
  for (;;) {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    env->store.GetValue(tag)->Set(++value);
    for (std::uint16_t i = 0; i < 2; ++i) {
      const bool recording = manager.GetBlock(i)->IsRecording();
      if (recording != shown[i]) {
        shown[i] = recording;
        std::printf("STATE %u %d\n", unsigned(i + 1), recording ? 1 : 0);
        std::fflush(stdout);
      }
    }
    pollfd input = {0, POLLIN, 0};
    if (::poll(&input, 1, 5) > 0) {
      char c;
      if (::read(0, &c, 1) <= 0) break;
    }
  }
  manager.StopThreads();
  return 0;
}
