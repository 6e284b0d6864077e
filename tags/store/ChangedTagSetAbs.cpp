/*
 * Keeps one process-wide pointer to the installed set, null until Install runs, published with
 * release and read with acquire.
 */
#include "tags/store/ChangedTagSetAbs.h"

#include <atomic>

namespace {
std::atomic<Tag::ChangedTagSetAbs*> installedSet{nullptr};
}

Tag::ChangedTagSetAbs* Tag::ChangedTagSetAbs::Installed() { return installedSet.load(std::memory_order_acquire); }

void Tag::ChangedTagSetAbs::Install(ChangedTagSetAbs* set) { installedSet.store(set, std::memory_order_release); }
