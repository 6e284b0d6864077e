// The ports test servers are told in advance: never one the kernel hands to
// a socket bound to port 0, never one that another test process was given.
#include "tests/fixtures/FreePort.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace {

const int kPorts = 200;

std::vector<std::uint16_t> Pick(int count) {
  std::vector<std::uint16_t> ports;
  for (int i = 0; i < count; ++i) ports.push_back(Fixtures::FreeTcpPort());
  return ports;
}

TEST(FreePort, PortsLieOutsideTheEphemeralRangeAndComeOncePerProcess) {
  std::uint16_t first = 0, last = 0;
  Fixtures::EphemeralPortRange(first, last);
  const std::vector<std::uint16_t> ports = Pick(kPorts);
  for (std::uint16_t port : ports) {
    EXPECT_NE(0, port);
    EXPECT_TRUE(port < first || port > last) << port << " in " << first << "-" << last;
    // Free when handed out.
    Fixtures::PortHolder holder(port);
    EXPECT_EQ(port, holder.Port());
  }
  EXPECT_EQ(ports.size(), std::set<std::uint16_t>(ports.begin(), ports.end()).size());
}

TEST(FreePort, TwoProcessesNeverGetTheSamePort) {
  // The child picks while the parent picks, and stays until the parent
  // has its ports: what the child was given counts as long as it lives.
  int toParent[2], toChild[2];
  ASSERT_EQ(0, pipe(toParent));
  ASSERT_EQ(0, pipe(toChild));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::vector<std::uint16_t> ports = Pick(kPorts);
    const ssize_t size = ssize_t(ports.size() * sizeof ports[0]);
    char done = 0;
    const bool ok = write(toParent[1], ports.data(), size_t(size)) == size && read(toChild[0], &done, 1) == 1;
    _exit(ok ? 0 : 1);
  }
  const std::vector<std::uint16_t> mine = Pick(kPorts);
  std::vector<std::uint16_t> theirs(kPorts);
  std::size_t got = 0;
  const std::size_t size = theirs.size() * sizeof theirs[0];
  while (got < size) {
    const ssize_t n = read(toParent[0], reinterpret_cast<char*>(theirs.data()) + got, size - got);
    if (n <= 0) break;
    got += std::size_t(n);
  }
  EXPECT_EQ(1, write(toChild[1], "x", 1));
  int status = 0;
  EXPECT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(size, got);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
  std::vector<std::uint16_t> both(mine);
  both.insert(both.end(), theirs.begin(), theirs.end());
  std::sort(both.begin(), both.end());
  EXPECT_EQ(both.end(), std::adjacent_find(both.begin(), both.end()));
}

}  // namespace
