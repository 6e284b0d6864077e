/*
 * Launches one child process per starter object and follows it until its exit code is collected.
 * OwnArguments reads the daemon's command line, BuildArguments and RewriteLogPortArgument turn it
 * into the child's, Start spawns the process and GetState polls it. A starter destroyed while its
 * child still runs hands the pid to a process-wide list, which ReapOrphans thins out when called.
 * The executable path and that list are shared by the starters and guarded by one mutex.
 */
#include "web/visu/KDXStarterWindows.h"

#include "platform/wince/Process.h"
#include "utility/Log.h"
#include "web/visu/LogPort.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>

namespace WebInterface {

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::string& Executable() {
  static std::string path = "/proc/self/exe";
  return path;
}

std::vector<std::int32_t>& Orphans() {
  static std::vector<std::int32_t> pids;
  return pids;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

}  // namespace

void KDXStarterWindows::SetExecutable(const std::string& path) {
  std::lock_guard<std::mutex> guard(Lock());
  Executable() = path.empty() ? "/proc/self/exe" : path;
}

std::string KDXStarterWindows::GetExecutable() {
  std::lock_guard<std::mutex> guard(Lock());
  return Executable();
}

std::vector<std::string> KDXStarterWindows::OwnArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string::size_type start = 0;
  // A NUL ends each entry, so an empty argument survives: the bytes a, NUL, NUL, b, NUL give "a",
  // "" and "b". The final NUL adds no further entry because start then equals all.size().
  while (start < all.size()) {
    std::string::size_type end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  KPN_LOG(kq::Logger::Log::Debug1, "KDXStarterWindows") << "commandArgs: " << args.size() << " arguments\n";
  return args;
}

// With link port 5000, group G, name N and RPC port 6000, the daemon arguments -WebDaemon -web
// 8080 -Trace become -Trace -web 5000 -visu G@N -q2qPort 6000. Lower-casing serves the comparison
// only; kept arguments retain their spelling.
std::vector<std::string> KDXStarterWindows::BuildArguments(const std::vector<std::string>& daemon,
                                                           std::uint16_t daemonLinkPort, const std::string& group,
                                                           const std::string& name, std::uint16_t rpcPort) {
  std::vector<std::string> args;
  for (std::size_t i = 0; i < daemon.size(); ++i) {
    const std::string option = Lower(daemon[i]);
    // The options that make the daemon a daemon; a web process that got
    // them would refuse its own command line.
    if (option == "-webdaemon" || option == "-nogui") continue;
    // The daemon's own links; the web process gets its own below.
    if (option == "-web" || option == "-visu" || option == "-q2qport") {
      // Skips the option's value too; if the option comes last, i passes the end and the loop
      // stops.
      ++i;
      continue;
    }
    args.push_back(daemon[i]);
  }
  args.insert(args.end(), {"-web", std::to_string(daemonLinkPort), "-visu", group + "@" + name, "-q2qPort",
                           std::to_string(rpcPort)});
  return args;
}

std::uint16_t KDXStarterWindows::RewriteLogPortArgument(std::vector<std::string>& args, std::uint8_t clientNumber) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (Lower(args[i]) != "-dbglogpath") continue;
    // RewriteLogPort expects command-line text with a quoted value, so option and value are joined
    // into that form and the value is cut out again between the quotes. A result of 0 leaves args
    // unchanged.
    std::string text = "-dbglogpath \"" + args[i + 1] + "\"";
    const std::uint16_t port = RewriteLogPort(text, clientNumber);
    if (port == 0) return 0;
    const std::string::size_type open = text.find('"');
    args[i + 1] = text.substr(open + 1, text.size() - open - 2);
    return port;
  }
  return 0;
}

bool KDXStarterWindows::Start(const std::vector<std::string>& arguments, std::string& errorText) {
  const std::string program = GetExecutable();
  std::vector<std::string> all;
  all.push_back(program);
  all.insert(all.end(), arguments.begin(), arguments.end());
  // The process gets the standard streams and nothing else of the
  // daemon: not its listening sockets (which would keep the daemon's
  // ports taken after it ended) nor its browsers' connections.
  const std::uint32_t pid = wince::SpawnWithStandardStreams(program, all, errorText);
  if (pid == 0) {
    KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "Starting KDX.exe (in KVB mode) failed: " << errorText << "\n";
    return false;
  }
  m_pid = std::int32_t(pid);
  m_started = true;
  return true;
}

KDXStarterWindows::State KDXStarterWindows::GetState(std::int32_t& exitCode) {
  if (!m_started) return kUnknown;
  // Once the child is seen as ended, its code is kept and the pid is not polled again, as the
  // system may reuse a collected pid. exitCode is not written when kUnknown is returned.
  if (!m_reaped) {
    int code = 0;
    const wince::ChildState child = wince::PollChild(std::uint32_t(m_pid), code);
    if (child == wince::ChildState::Running) {
      exitCode = kStillActive;
      return kRunning;
    }
    if (child != wince::ChildState::Ended) return kUnknown;
    m_reaped = true;
    m_exitCode = code;
  }
  exitCode = m_exitCode;
  return kEnded;
}

KDXStarterWindows::~KDXStarterWindows() {
  if (!m_started || m_reaped) return;
  int code = 0;
  if (wince::PollChild(std::uint32_t(m_pid), code) == wince::ChildState::Running) {
    std::lock_guard<std::mutex> guard(Lock());
    Orphans().push_back(m_pid);
  }
}

void KDXStarterWindows::ReapOrphans() {
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<std::int32_t>& pids = Orphans();
  // A pid stays listed only while its child runs; the exit code is dropped, as its starter is
  // gone.
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](std::int32_t pid) {
                              int code = 0;
                              return wince::PollChild(std::uint32_t(pid), code) != wince::ChildState::Running;
                            }),
             pids.end());
}

}  // namespace WebInterface
