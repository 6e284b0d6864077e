// The tag tree the web fuzz targets and their seeds share: one tag of each
// type under a folder, a profile "op" with the key "k1" that reads and
// writes them all, one that only reads, and the values in an installed
// store.
#pragma once

#include "project/web/HypTagTree.h"
#include "project/web/WebServerSettings.h"

#include <cstdint>
#include <vector>

namespace FuzzSupport {

// Hyp tag ids: the folder, then one tag node per type (int32, string,
// uint32, float, bit, double, int64, uint64, bool, int8).
constexpr std::uint32_t WebFolder = 1;
constexpr std::uint32_t FirstWebTag = 10;
constexpr std::uint32_t WebTagCount = 10;
constexpr std::int32_t WebWriter = 0, WebReader = 1;

// Made once per process; the store stays installed.
const WebInterface::WebSettings& WebSettingsForFuzzing();

}  // namespace FuzzSupport
