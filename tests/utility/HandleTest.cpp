#include "platform/wince/LastError.h"
#include "platform/wince/Mutex.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Wait.h"
#include "platform/wince/Window.h"
#include "utility/Handle.h"
#include "utility/HandleFactories.h"

#include <boost/function.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "utility/Charset.h"

namespace {

using KPN::Utility::Handle;

// Closes by noting the value.
struct Closer {
  std::vector<intptr_t>* closed;
  void operator()(intptr_t value) const { closed->push_back(value); }
};

typedef Handle<intptr_t, 0> ZeroHandle;
typedef Handle<intptr_t, -1> MinusOneHandle;

TEST(HandleOwnership, ClosesExactlyOnce) {
  std::vector<intptr_t> closed;
  const Closer closer{&closed};
  { ZeroHandle empty; }
  { ZeroHandle failed(0, closer); }
  { MinusOneHandle failed(-1, closer); }
  EXPECT_TRUE(closed.empty());

  // The other flavour's failure value is a real handle.
  { MinusOneHandle zero(0, closer); }
  { ZeroHandle minusOne(-1, closer); }
  EXPECT_EQ((std::vector<intptr_t>{0, -1}), closed);
  closed.clear();

  {
    ZeroHandle source(7, closer);
    ZeroHandle moved(source);
    EXPECT_EQ(0, source.Get());
    EXPECT_EQ(7, moved.Get());
  }
  EXPECT_EQ((std::vector<intptr_t>{7}), closed);
  closed.clear();

  {
    ZeroHandle held(1, closer);
    ZeroHandle other(2, closer);
    held = other;
    EXPECT_EQ((std::vector<intptr_t>{1}), closed);
    EXPECT_FALSE(other.IsValid());
    held.Reset();
    held.Reset();
  }
  EXPECT_EQ((std::vector<intptr_t>{1, 2}), closed);
}

TEST(HandleOwnership, ValueWithoutDeleterThrowsOnReset) {
  // Such a handle would throw again from its destructor, so it lives in
  // storage that is never destroyed (an empty deleter owns no memory).
  alignas(ZeroHandle) unsigned char storage[sizeof(ZeroHandle)];
  ZeroHandle* odd = new (storage) ZeroHandle(5, ZeroHandle::Deleter());
  EXPECT_THROW(odd->Reset(), boost::bad_function_call);
  ZeroHandle fine(5, [](intptr_t) {});
  fine.Reset();
  EXPECT_FALSE(fine.IsValid());
}

TEST(HandleFactories, NamedMutexReportsAnExistingName) {
  char pattern[] = "/tmp/handlefactoriesXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  setenv("KAVENO_DEVICE_DIR", pattern, 1);
  KPN::Utility::KernelHandle first = Utils::System::CreateMutexHandle(nullptr, TRUE, "Säule-1");
  ASSERT_TRUE(first.IsValid());
  EXPECT_EQ(ERROR_SUCCESS, GetLastError());
  KPN::Utility::KernelHandle second = Utils::System::CreateMutexHandle(nullptr, FALSE, "Säule-1");
  EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, Utils::System::WaitForHandle(second, 0));
  EXPECT_TRUE(Utils::System::ReleaseMutexHandle(second));
  EXPECT_TRUE(Utils::System::ReleaseMutexHandle(first));
  KPN::Utility::KernelHandle unnamed = Utils::System::CreateMutexHandle(nullptr, FALSE, nullptr);
  EXPECT_TRUE(unnamed.IsValid());
  std::string command = std::string("rm -rf '") + pattern + "'";
  (void)system(command.c_str());
}

TEST(HandleFactories, MissingFileGivesTheInvalidValue) {
  KPN::Utility::FileHandle file =
      Utils::System::CreateFileHandle("/nonexistent-dir/none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(INVALID_HANDLE_VALUE, file.Get());
  EXPECT_FALSE(file.IsValid());
  EXPECT_NE(ERROR_SUCCESS, GetLastError());
}

TEST(HandleFactories, WindowIsDestroyedWithItsHandle) {
  HWND raw;
  {
    KPN::Utility::WindowHandle window =
        Utils::System::CreateWindowHandle("Plain", "Splash", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    raw = window.Get();
    ASSERT_TRUE(IsWindow(raw));
  }
  EXPECT_FALSE(IsWindow(raw));
}

TEST(HandleFactories, BrushKeepsItsColourUntilReset) {
  KPN::Utility::KernelHandle brush = Utils::System::CreateSolidBrushHandle(RGB(0x00, 0x3F, 0x69));
  ASSERT_TRUE(brush.IsValid());
  COLORREF colour = 0;
  ASSERT_TRUE(wince::GetBrushColour(brush.Get(), colour));
  EXPECT_EQ(0x693F00u, colour);
  const HANDLE raw = brush.Get();
  brush.Reset();
  EXPECT_FALSE(wince::GetBrushColour(raw, colour));
  KPN::Utility::KernelHandle icon = Utils::System::LoadImageHandle(nullptr, u"101", IMAGE_ICON, 16, 16, 0);
  EXPECT_FALSE(icon.IsValid());
  EXPECT_EQ(ERROR_RESOURCE_NAME_NOT_FOUND, GetLastError());
}

TEST(HandleFactories, ThreadHandlesAreNeverClosed) {
  {
    KPN::Utility::KernelHandle self = Utils::System::GetCurrentThreadHandle();
    EXPECT_TRUE(SetThreadPriority(self.Get(), THREAD_PRIORITY_ABOVE_NORMAL));
    KPN::Utility::KernelHandle byId = Utils::System::OpenThreadHandle(0, FALSE, GetCurrentThreadId());
    EXPECT_EQ(THREAD_PRIORITY_ABOVE_NORMAL, GetThreadPriority(byId.Get()));
  }
  EXPECT_EQ(THREAD_PRIORITY_ABOVE_NORMAL, GetThreadPriority(GetCurrentThread()));
}

}  // namespace

namespace {

TEST(HandleFactories, ProcessSnapshotListsThisProcessUntilClosed) {
  KPN::Utility::FileHandle snapshot = Utils::System::CreateProcessSnapshot(0);
  ASSERT_TRUE(snapshot.IsValid());
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof(entry);
  EXPECT_EQ(564u, sizeof(entry));
  bool found = false;
  for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID != DWORD(getpid())) continue;
    found = true;
    EXPECT_GE(entry.cntThreads, 1u);
    EXPECT_NE(KPN::Utility::ToUtf8(entry.szExeFile).find("test_utility"), std::string::npos);
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(DWORD(ERROR_NO_MORE_FILES), GetLastError());
  const HANDLE value = snapshot.Get();
  snapshot.Reset();
  EXPECT_FALSE(Process32First(value, &entry));  // closed with its deleter
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(HandleFactories, OpenedProcessCanBeTerminated) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  {
    KPN::Utility::KernelHandle process = Utils::System::OpenProcessHandle(0, FALSE, DWORD(child));
    ASSERT_TRUE(process.IsValid());
    EXPECT_TRUE(TerminateProcess(process.Get(), 0));
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFSIGNALED(status));
  // No such process: the invalid value of the kind.
  EXPECT_FALSE(Utils::System::OpenProcessHandle(0, FALSE, DWORD(child)).IsValid());
}

}  // namespace
