/*
 * Answers the number ids that need no outside source: disk and memory figures, converted from
 * bytes to KiB, and a few fixed numbers. For other ids it returns false, and NumberValue::Activate
 * then asks its own source.
 */
#include "tags/sysvalue/NumberValue.h"

#include "project/ProjectAbs.h"
#include "project/tags/SystemValueIds.h"
#include "utility/Log.h"
#include "utility/SystemInfo.h"

#include <limits>
#include <stdexcept>

namespace Tag {
namespace SystemValue {

namespace {

// Compares after the shift, in 64 bits: 5 TiB is 5368709120 KiB, more than 32 bits hold, and gives
// all ones instead of a wrapped, much smaller figure.
std::uint32_t KiBOrAllOnes(std::uint64_t bytes) {
  const std::uint64_t kib = bytes >> 10;
  return kib > std::numeric_limits<std::uint32_t>::max() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(kib);
}

std::string BasePath(ProjectAbs* project) {
  return project != nullptr ? project->GetProjectDirectory() : std::string(".");
}

}  // namespace

bool FetchNumber(std::uint8_t functionId, ProjectAbs* project, std::uint32_t& number) {
  switch (functionId) {
    case SystemValueId::TotalDiskSpace:
      number = KiBOrAllOnes(KPN::Utility::GetTotalDiskSpace(BasePath(project)));
      return true;
    case SystemValueId::FreeDiskSpace:
      number = static_cast<std::uint32_t>(KPN::Utility::GetFreeDiskSpace(BasePath(project)) >> 10);
      return true;
    case SystemValueId::FreeMemory: {
      const std::uint64_t kib = KPN::Utility::GetAvailableMemory() >> 10;
      number = static_cast<std::uint32_t>(kib);
      KPN_LOG(kq::Logger::Log::Info, "SystemValue") << "Unused RAM:" << kib << "\n";
      return true;
    }
    case SystemValueId::PointerX:
    case SystemValueId::PointerY: number = 0xFFFFFFFFu; return true;
    // The assignment happens only once the call has returned, so a runtime_error leaves the number
    // untouched and false lets Activate try its source.
    case SystemValueId::HeapUsage: try { number = KPN::Utility::GetOwnHeapUsage() >> 10;
      } catch (const std::runtime_error&) {
        return false;
      }
      return true;
    case 0x96: number = 0; return true;
    default: return false;
  }
}

}  // namespace SystemValue
}  // namespace Tag
