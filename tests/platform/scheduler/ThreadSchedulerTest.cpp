#include "platform/scheduler/ThreadScheduler.h"

#include "platform/wince/Event.h"
#include "platform/wince/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Work {
  HANDLE go;
  bool removeItself;
};

DWORD RunWork(LPVOID parameter) {
  Work* work = static_cast<Work*>(parameter);
  WaitForSingleObject(work->go, INFINITE);
  if (work->removeItself) kpnlibc::ThreadScheduler::Remove(GetCurrentThreadId());
  return 0;
}

bool Scheduled(DWORD id) {
  const std::vector<DWORD> ids = kpnlibc::ThreadScheduler::GetThreadIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(ThreadScheduler, KnowsItsThreadsUntilTheyRemoveThemselves) {
  Work work{CreateEventW(nullptr, TRUE, FALSE, nullptr), true};
  DWORD id = 0;
  HANDLE thread = kpnlibc::ThreadScheduler::CreateThread(nullptr, 0, RunWork, &work, &id);
  ASSERT_NE(nullptr, thread);
  EXPECT_TRUE(Scheduled(id));
  SetEvent(work.go);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 5000));
  EXPECT_FALSE(Scheduled(id));
  EXPECT_NE(0, kpnlibc::ThreadScheduler::CloseHandle(thread));
  EXPECT_EQ(0, kpnlibc::ThreadScheduler::CloseHandle(thread));
  CloseHandle(work.go);
}

TEST(ThreadScheduler, RemoveOfAnUnknownThreadIsHarmless) {
  kpnlibc::ThreadScheduler::Remove(GetCurrentThreadId());
  kpnlibc::ThreadScheduler::Remove(0);
  SUCCEED();
}

TEST(ThreadScheduler, StartRecordsStrategyAndQuanta) {
  EXPECT_FALSE(kpnlibc::ThreadScheduler::GetSettings().started);
  kpnlibc::ThreadScheduler::Start(2, 30, 20, 10);
  const kpnlibc::ThreadScheduler::Settings s = kpnlibc::ThreadScheduler::GetSettings();
  EXPECT_TRUE(s.started);
  EXPECT_EQ(2u, s.strategy);
  EXPECT_EQ(30u, s.quantumVisualization);
  EXPECT_EQ(20u, s.quantumCommunication);
  EXPECT_EQ(10u, s.quantumSuspend);
  kpnlibc::ThreadScheduler::Handler handler(kpnlibc::ThreadScheduler::ScopeServing);
  EXPECT_EQ(kpnlibc::ThreadScheduler::ScopeServing, handler.GetScope());
}

TEST(ThreadScheduler, NullStartRoutineFails) {
  EXPECT_EQ(nullptr, kpnlibc::ThreadScheduler::CreateThread(nullptr, 0, nullptr, nullptr, nullptr));
}

}  // namespace
