/*
 * Checks that each thread has a last error of its own and how errno values are turned into one.
 * SetLastErrorFromErrno both stores the code and returns it, so the table compares the two.
 */
#include "platform/wince/LastError.h"

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Starts with a value other than ERROR_SUCCESS, so the check below fails if the thread never
  // stored what it read.
  DWORD seenByOther = 1234;
  std::thread t([&] {
    seenByOther = GetLastError();
    SetLastError(ERROR_DISK_FULL);
  });
  t.join();
  EXPECT_EQ(seenByOther, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(LastError, MapsErrnoValues) {
  struct Case {
    int err;
    DWORD win;
  } cases[] = {
      {0, ERROR_SUCCESS},
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},
      {EEXIST, ERROR_ALREADY_EXISTS},
      {ENOSPC, ERROR_DISK_FULL},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
      {EXDEV, ERROR_INVALID_FUNCTION},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wince::SetLastErrorFromErrno(c.err), c.win) << c.err;
    EXPECT_EQ(GetLastError(), c.win) << c.err;
  }
}
