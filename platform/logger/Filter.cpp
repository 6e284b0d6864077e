#include "platform/logger/Filter.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace kq {
namespace Logger {
namespace Filter {

namespace {
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
std::set<std::string>& List() {
  static std::set<std::string> list;
  return list;
}
// Lets the common case (no filter) pass without taking the lock.
std::atomic<bool> g_empty{true};
}  // namespace

void AddWhiteListFilter(const char* channel) {
  if (!channel || !*channel) return;
  std::lock_guard<std::mutex> guard(Lock());
  List().insert(channel);
  g_empty.store(false);
}

bool HasWhiteListFilter(const char* channel) {
  if (g_empty.load()) return true;
  std::lock_guard<std::mutex> guard(Lock());
  if (List().empty()) return true;
  return channel && List().count(channel) != 0;
}

void ClearWhiteListFilters() {
  std::lock_guard<std::mutex> guard(Lock());
  List().clear();
  g_empty.store(true);
}

}  // namespace Filter
}  // namespace Logger
}  // namespace kq
