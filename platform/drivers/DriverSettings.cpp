#include "platform/drivers/DriverSettings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "platform/wince/DeviceDir.h"
#include "platform/wince/FileLock.h"
#include "platform/wince/FileReplace.h"

namespace drivers {

namespace {

// Threads of this process queue here; the lock file serialises processes
// that share the device directory (flock does not order the threads of one
// process that open the lock file each on their own).
std::mutex& FileMutex() {
  static std::mutex m;
  return m;
}

std::string LockPath() { return wince::DevicePath("board.lock"); }

// The file's bytes as last read and what they parsed to. The board is
// polled on every pass of the GUI thread's main loop; parsing the same bytes
// again each time cost more than the rest of the pass.
struct Parsed {
  std::string path;
  bool read = false;
  bool exists = false;
  std::string bytes;
  bool ok = true;
  boost::property_tree::ptree tree;
  // "<section>.<key>" (and a key outside any section) to its value, the
  // first of each name as the tree's look-up finds it: the board is asked
  // for a key on every pass of the GUI thread's main loop, and the tree
  // parses the key's path anew at each look-up.
  std::unordered_map<std::string, std::string> flat;
  // The file's identity when it was read, and whether it was old enough
  // then for that identity to tell every later change.
  struct stat info {};
  bool settled = false;
};

// A file last changed this long ago or more: any change from now on gives it
// another time stamp (file systems keep the time of a change more coarsely
// than to the nanosecond, but far finer than this).
constexpr long kSettledNs = 1000000000L;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool Settled(const struct stat& info) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const long long age = (now.tv_sec - info.st_ctim.tv_sec) * 1000000000LL + (now.tv_nsec - info.st_ctim.tv_nsec);
  return age >= kSettledNs;
}

Parsed& LastParsed() {
  static Parsed parsed;
  return parsed;
}

// The kernel's notes of changes in the device folder: while none touched
// the settings file since the last look, the file is as last read, and the
// board's poll on every pass of the GUI thread costs one read of an empty
// queue instead of looking the file up by its path. Where the folder cannot
// be watched (none yet, no watches left) every look says "changed" and the
// file's identity decides as before.
// Counts the forks of this process in the children (a look at the process
// id on every poll was a system call of its own).
std::atomic<unsigned> g_forks{0};

class FolderWatch {
 public:
  FolderWatch() {
    ::pthread_atfork(nullptr, nullptr, [] { ++g_forks; });
  }
  ~FolderWatch() { Close(); }

  // True when nothing can have changed the file in `dir` since the last
  // call with the same folder (under FileMutex).
  bool Quiet(const std::string& dir) {
    if (m_watch >= 0 && m_forks == g_forks.load() && dir == m_dir && !Drain()) return true;
    Arm(dir);
    return false;
  }

 private:
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = m_watch = -1;
  }

  void Arm(const std::string& dir) {
    // A forked child shares the parent's queue: what it took from it the
    // parent would never see. The child watches on a queue of its own.
    if (m_forks != g_forks.load()) Close();
    if (m_fd < 0) m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_forks = g_forks.load();
    m_dir = dir;
    if (m_fd < 0) return;
    if (m_watch >= 0) ::inotify_rm_watch(m_fd, m_watch);
    // Notes of the old watch are of no use any more.
    Drain();
    m_watch = ::inotify_add_watch(m_fd, dir.c_str(),
                                  IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                                      IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF);
  }

  // Takes every note queued; true when one may concern the file (or the
  // watch is gone).
  bool Drain() {
    alignas(inotify_event) char buffer[4096];
    bool touched = false;
    for (;;) {
      const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const inotify_event* note = reinterpret_cast<const inotify_event*>(buffer + at);
        if (note->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
          touched = true;
          if (note->mask & IN_IGNORED) m_watch = -1;
        } else if (note->len == 0 || std::strcmp(note->name, "board.ini") == 0) {
          touched = true;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + note->len);
      }
    }
    return touched;
  }

  int m_fd = -1;
  int m_watch = -1;
  // g_forks when the queue was made; none was made yet.
  unsigned m_forks = ~0u;
  std::string m_dir;
};

FolderWatch& Watch() {
  static FolderWatch watch;
  return watch;
}

// The whole file as it is now; false when there is none (or it cannot be
// opened).
bool ReadWhole(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  return true;
}

// The settings as stored now (under FileMutex); ok is false when the file is
// there but cannot be read as settings (a missing file is a board with
// defaults). The file is read whole on every call, so a change made between
// two calls is always seen; only unchanged bytes are not parsed again.
// The calling thread's open SettingsLook scopes, and whether the file was
// looked at in them.
thread_local unsigned t_looks = 0;
thread_local bool t_looked = false;

const Parsed& Current() {
  Parsed& last = LastParsed();
  if (t_looks != 0 && t_looked && last.read) return last;
  if (t_looks != 0) t_looked = true;
  // Reading makes no folder: a device without one is a board with defaults.
  const std::string dir = wince::DeviceDirName();
  const std::string path = dir + "/board.ini";
  // The watch is armed before the file is read, so that no change after
  // the read goes unnoted.
  if (Watch().Quiet(dir) && last.read && last.path == path) return last;
  // The board is asked on every pass of the GUI thread's main loop: a file
  // that is the same one as at the last read, unchanged since and settled
  // then, is not read again.
  struct stat info {};
  const bool there = ::stat(path.c_str(), &info) == 0;
  if (last.read && last.path == path && there && last.exists && last.settled && SameFile(info, last.info)) return last;
  std::string bytes;
  const bool exists = ReadWhole(path, bytes);
  last.info = info;
  last.settled = there && exists && Settled(info);
  if (last.read && last.path == path && last.exists == exists && last.bytes == bytes) return last;
  last.read = false;
  last.path = path;
  last.exists = exists;
  last.bytes.swap(bytes);
  last.ok = true;
  last.tree.clear();
  last.flat.clear();
  if (exists) {
    std::istringstream in(last.bytes);
    try {
      boost::property_tree::read_ini(in, last.tree);
    } catch (const std::exception&) {
      last.tree.clear();
      last.ok = false;
    }
  }
  // A name with a dot of its own is not where its path leads: it is left
  // to the tree's look-up.
  const auto plain = [](const std::string& name) { return name.find('.') == std::string::npos; };
  for (const auto& outer : last.tree) {
    if (!plain(outer.first)) continue;
    last.flat.emplace(outer.first, outer.second.data());
    for (const auto& inner : outer.second)
      if (plain(inner.first)) last.flat.emplace(outer.first + "." + inner.first, inner.second.data());
  }
  last.read = true;
  return last;
}

// A writer killed between making its temporary copy and renaming it leaves
// "board.ini.XXXXXX" behind (six characters of mkstemp's alphabet). Every
// writer makes and renames its copy under the lock file, so while the lock
// is held here no such copy is in use: each one is left over and goes.
// Only names of exactly that form are touched.
bool IsOurTemporary(const char* name) {
  static const char prefix[] = "board.ini.";
  const size_t length = sizeof(prefix) - 1;
  if (std::strncmp(name, prefix, length) != 0 || std::strlen(name) != length + 6) return false;
  for (const char* c = name + length; *c; ++c)
    if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))) return false;
  return true;
}

void RemoveStaleTemporaries(const wince::FileLock& lock) {
  if (!lock.IsHeld()) return;
  const std::string dir = wince::DeviceDir();
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return;
  while (const struct dirent* entry = ::readdir(listing)) {
    if (!IsOurTemporary(entry->d_name)) continue;
    const std::string path = dir + "/" + entry->d_name;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(listing);
}

// Keys written while writes are held, in the order of their last writes,
// and whether writes are held (under FileMutex).
struct Held {
  bool holding = false;
  std::vector<std::pair<std::string, std::string>> keys;
};

Held& HeldWrites() {
  static Held held;
  return held;
}

// Re-reads, changes and replaces the file whole under the lock file, so
// that a writer in another process never replaces it with a copy that
// misses its keys (under FileMutex).
void Store(const std::vector<std::pair<std::string, std::string>>& keys) {
  if (keys.empty()) return;
  wince::MakeDirectories(wince::DeviceDir());
  const wince::FileLock processes(LockPath());
  RemoveStaleTemporaries(processes);
  // What another process wrote before the lock was taken is kept: the
  // file is looked at anew, also inside an open look.
  t_looked = false;
  const Parsed& current = Current();
  // A file that is not settings was not written here: it stays for the
  // operator to mend rather than being replaced by these keys.
  if (!current.ok) return;
  boost::property_tree::ptree tree = current.tree;
  for (const auto& key : keys) tree.put(key.first, key.second);
  std::ostringstream text;
  try {
    boost::property_tree::write_ini(text, tree);
  } catch (const boost::property_tree::ini_parser_error&) {
    // A key cannot be stored beside what the file holds (a value of the
    // same name outside any section): the file stays as it is.
    return;
  }
  wince::ReplaceFileContents(SettingsPath(), text.str());
  // The next read of an open look takes the file as written now.
  t_looked = false;
}

}  // namespace

std::string SettingsPath() { return wince::DevicePath("board.ini"); }

std::string GetSetting(const std::string& key, const std::string& def) {
  std::lock_guard<std::mutex> lock(FileMutex());
  // A held write is what this process last set: it reads back as such.
  const Held& held = HeldWrites();
  for (auto it = held.keys.rbegin(); it != held.keys.rend(); ++it)
    if (it->first == key) return it->second;
  const Parsed& current = Current();
  const auto found = current.flat.find(key);
  if (found != current.flat.end()) return found->second;
  // A section and a key, or a key alone, that the table lacks is not
  // there; a name of more parts, or of an empty one, is the tree's to find.
  const std::size_t dot = key.find('.');
  const bool twoParts =
      dot != std::string::npos && dot != 0 && dot + 1 != key.size() && key.find('.', dot + 1) == std::string::npos;
  if (!key.empty() && (dot == std::string::npos || twoParts)) return def;
  return current.tree.get<std::string>(key, def);
}

uint32_t GetNumber(const std::string& key, uint32_t def) {
  const std::string text = GetSetting(key, "");
  if (text.empty()) return def;
  try {
    return static_cast<uint32_t>(std::stoul(text, nullptr, 0));
  } catch (const std::exception&) {
    return def;
  }
}

void PutSetting(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(FileMutex());
  Held& held = HeldWrites();
  if (held.holding) {
    held.keys.erase(std::remove_if(held.keys.begin(), held.keys.end(),
                                   [&key](const std::pair<std::string, std::string>& k) { return k.first == key; }),
                    held.keys.end());
    held.keys.emplace_back(key, value);
    return;
  }
  Store({{key, value}});
}

void HoldWrites() {
  std::lock_guard<std::mutex> lock(FileMutex());
  HeldWrites().holding = true;
}

void WriteHeld() {
  std::lock_guard<std::mutex> lock(FileMutex());
  Held& held = HeldWrites();
  held.holding = false;
  std::vector<std::pair<std::string, std::string>> keys;
  keys.swap(held.keys);
  Store(keys);
}

void PutNumber(const std::string& key, uint32_t value) { PutSetting(key, std::to_string(value)); }

SettingsLook::SettingsLook() { ++t_looks; }

SettingsLook::~SettingsLook() {
  if (--t_looks == 0) t_looked = false;
}

}  // namespace drivers
