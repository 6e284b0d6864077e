// tagprobe: tests every tag of a compiled project's communications.
//   tagprobe [-project <dir>] [-debug [level]] [-dbglogpath <file>] [-connerrtimeout <s>] [-help] [-version]
// The environment variable KAVENO_SCREENSHOT names a PNG file that receives
// every drawn frame of the window (used by the demo and the end-to-end test).
#include "tool/Application.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kShowNormal = 1;

}  // namespace

int main(int argc, char** argv) {
  // A write to a peer that has gone (the X server) is an error of that
  // write, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
  // A full disk or the file-size limit fails the write (EFBIG), which the
  // writer reports; the old file stays whole.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv, argv + argc);
  try {
    TagProbe::Application application(args, nullptr, kShowNormal);
    return application.Run();
  } catch (const std::exception& e) {
    std::cerr << "tagprobe: " << e.what() << "\n";
    return -1;
  } catch (...) {
    return -1;
  }
}
