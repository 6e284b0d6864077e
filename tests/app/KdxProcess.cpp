/*
 * Runs kdx as a child process for the tests and looks at it from outside through /proc. The
 * constructor spawns it with its output sent to two files, which Stdout and Stderr read back at
 * any time. IsRunning reaps the child and stores its exit status; Wait polls it, Terminate asks it
 * before signalling, and the destructor kills a child whose status was not yet stored.
 */
#include "KdxProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace AppTest {

namespace {
int g_sequence = 0;
}

std::string KdxPath() { return KDX_PATH; }

// A file that can't be opened reads as empty text, so a caller may poll for one that does not
// exist yet.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The set sorts the names, so the answer does not depend on the order readdir gives; it is the
// bare name, or empty when nothing is found.
std::string FirstFileIn(const std::string& directory) {
  std::set<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_type == DT_REG) names.insert(entry->d_name);
    closedir(dir);
  }
  return names.empty() ? std::string() : *names.begin();
}

bool WaitFor(int timeoutMs, const std::function<bool()>& predicate) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs) * kWaitScale;
  while (std::chrono::steady_clock::now() < end) {
    if (predicate()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look after the deadline catches a change during the final sleep, and gives a timeout
  // of 0 its single check.
  return predicate();
}

KdxProcess::KdxProcess(const std::vector<std::string>& args, const std::string& outputDir,
                       const std::vector<std::string>& extraEnv) {
  // The pid separates test processes running side by side, the counter the children of one of
  // them.
  const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++g_sequence);
  m_out = outputDir + "/kdx-" + tag + ".out";
  m_err = outputDir + "/kdx-" + tag + ".err";
  std::vector<std::string> argv = {KdxPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (std::string& a : argv) cargs.push_back(&a[0]);
  cargs.push_back(nullptr);
  std::vector<std::string> env = extraEnv;
  env.push_back("SDL_VIDEODRIVER=offscreen");
  // kdx draws through SDL and Mesa, which keep memory past the unloading
  // of their drivers, where a sanitizer build's leak check cannot tell
  // whose it is.
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  // The name keeps its "=", so "DISPLAY=:0" is compared as "DISPLAY=" and does not match a longer
  // name that starts alike.
  auto named = [&env](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& e : env)
      if (e.compare(0, name.size(), name) == 0) return true;
    return false;
  };
  // Boxes go to the error output, never to a display that would wait for a click.
  env.push_back("DISPLAY=");
  env.push_back("WAYLAND_DISPLAY=");
  // Inherited variables come last and only where the name is not set yet, so the entries above win
  // over the test's own environment.
  for (char** e = environ; *e; ++e)
    if (!named(*e)) env.push_back(*e);
  std::vector<char*> cenv;
  // The pointers lead into the strings of env, which must not grow from here until the spawn.
  for (std::string& e : env) cenv.push_back(&e[0]);
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // File actions run in the order they were added: both outputs are opened before the directory
  // changes, so a relative outputDir still resolves from the caller's directory.
  posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Whatever the program writes beside itself stays in the test's directory.
  posix_spawn_file_actions_addchdir_np(&actions, outputDir.c_str());
  if (posix_spawn(&m_pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
}

KdxProcess::~KdxProcess() {
  // A negative status means the child was not reaped, so its pid can't have passed to another
  // process.
  if (m_pid > 0 && m_status < 0) {
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
}

// On a timeout the result is negative and the child keeps running.
int KdxProcess::Wait(int timeoutMs) {
  if (m_status >= 0) return m_status;
  if (m_pid <= 0) return -1;
  WaitFor(timeoutMs, [this] { return !IsRunning(); });
  return m_status;
}

bool KdxProcess::IsRunning() {
  if (m_status >= 0 || m_pid <= 0) return false;
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
    // An exit code stands as it is, a death by signal as 128 plus its number: SIGTERM (15) gives
    // 143.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

void KdxProcess::Terminate() {
  if (IsRunning()) kill(m_pid, SIGTERM);
}

std::string KdxProcess::Stdout() const { return ReadFile(m_out); }
std::string KdxProcess::Stderr() const { return ReadFile(m_err); }

std::vector<TcpSocket> KdxProcess::Sockets() const { return SocketsOf(m_pid); }

std::vector<TcpSocket> SocketsOf(pid_t pid) {
  std::set<unsigned long> inodes;
  const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
  if (DIR* dir = opendir(fdDir.c_str())) {
    while (dirent* entry = readdir(dir)) {
      char target[256] = {};
      const std::string link = fdDir + "/" + entry->d_name;
      // readlink adds no terminator; the byte held back keeps the zeroed buffer's last one.
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      unsigned long inode = 0;
      if (n > 0 && std::sscanf(target, "socket:[%lu]", &inode) == 1) inodes.insert(inode);
    }
    closedir(dir);
  }
  std::vector<TcpSocket> sockets;
  // This table covers the process's whole network namespace, IPv4 only, hence the filter by the
  // inodes gathered above.
  std::ifstream table("/proc/" + std::to_string(pid) + "/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    unsigned la = 0, lp = 0, ra = 0, rp = 0, st = 0;
    unsigned long inode = 0;
    if (std::sscanf(line.c_str(), " %*d: %8X:%4X %8X:%4X %2X %*s %*s %*s %*d %*d %lu", &la, &lp, &ra, &rp, &st,
                    &inode) != 6)
      continue;
    if (!inodes.count(inode)) continue;
    // The table shows addresses in network order read as a little-endian word.
    sockets.push_back(TcpSocket{__builtin_bswap32(la), uint16_t(lp), __builtin_bswap32(ra), uint16_t(rp), int(st)});
  }
  return sockets;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = pid_t(std::atoi(entry->d_name));
    // Entries that are not processes, such as "self", convert to 0.
    if (pid <= 0) continue;
    const std::string text = ReadFile("/proc/" + std::string(entry->d_name) + "/stat");
    // The name in brackets may hold blanks: the fields count from its end.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    fields >> state >> ppid;
    // A zombie has already ended and waits only to be reaped, so it does not count as a child.
    if (ppid == parent && state != "Z") children.push_back(pid);
  }
  closedir(proc);
  return children;
}

}  // namespace AppTest
