/*
 * Depth and list are per thread, so neither needs a lock.
 */
#include "platform/wince/WakeBatch.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace WakeBatch {

namespace {

typedef std::pair<WakeFunction, void*> Wake;

thread_local unsigned t_depth = 0;
thread_local std::vector<Wake> t_held;

}  // namespace

Scope::Scope() { ++t_depth; }

Scope::~Scope() {
  if (--t_depth != 0 || t_held.empty()) return;
  // The list is swapped out before the walk, so a wake function that opens a batch itself fills
  // t_held and not the vector being iterated.
  std::vector<Wake> held;
  held.swap(t_held);
  for (const Wake& wake : held) wake.first(wake.second);
}

bool Hold(WakeFunction wake, void* target) {
  if (t_depth == 0) return false;
  const Wake entry(wake, target);
  if (std::find(t_held.begin(), t_held.end(), entry) == t_held.end()) t_held.push_back(entry);
  return true;
}

bool IsOpen() { return t_depth != 0; }

}  // namespace WakeBatch
