/*
 * Gives the kit's image cache a size taken from the free memory and fills it with the project's
 * cheapest images. Initialise computes the size, creates the kit's cache and runs PrefetchImages,
 * which requests images through ImageRequester. The requester asks back here for names and costs,
 * and writes no lines of its own while m_prefetching is set. Size and usage live in the kit's
 * single instance, so the methods fetch it anew and do nothing or return 0 without one. Shrink and
 * Restore work as a pair through m_remembered.
 */
#include "screen/resource/ImageCache.h"

#include <utility>

#include "device/ImageSizeReader.h"
#include "device/Trace.h"
#include "platform/guikit/CGUIImageCache.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"

namespace Resource {

namespace {

const uint32_t kReserveExtra = 0x100000;
const char* const kChannel = "Trace";

bool TraceOn() { return KPN::Utility::IsLogEnabled(kq::Logger::Log::Debug, kChannel); }

// Digits two at a time from the table of pairs.
std::string Unsigned(uint32_t value) {
  static char pairs[200];
  static bool filled = false;
  if (!filled) {
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    filled = true;
  }
  // Filled from the end backwards; the longest value, 4294967295, takes 10 of the 12 characters.
  // For 12345 the loop writes 45, then 23, and the remaining 1 goes in front as a single digit.
  char buffer[12];
  char* end = buffer + sizeof buffer;
  char* p = end;
  while (value >= 100) {
    const uint32_t pair = value % 100;
    value /= 100;
    *--p = pairs[2 * pair + 1];
    *--p = pairs[2 * pair];
  }
  if (value >= 10) {
    *--p = pairs[2 * value + 1];
    *--p = pairs[2 * value];
  } else {
    *--p = static_cast<char>('0' + value);
  }
  return std::string(p, end);
}

}  // namespace

bool ImageRequester::RequestImage(ImageResource_t id) const {
  Trace("Request Image", id);
  const bool ok = CGUIResourceManager::Instance().RequestImageAccess(id);
  TraceMemory();
  return ok;
}

void ImageRequester::FreeImage(ImageResource_t id) const {
  Trace("Free Image", id);
  CGUIResourceManager::Instance().FreeImage(id);
  TraceMemory();
}

// Silent while prefetching, where PrefetchImages writes one summary line instead of a line for
// each image.
void ImageRequester::TraceMemory() const {
  if (m_cache.IsPrefetching()) return;
  KPN_LOG(kq::Logger::Log::Debug, kChannel) << KPN::Utility::GetAvailableMemoryText() << "\n";
}

void ImageRequester::Trace(const char* label, ImageResource_t id) const {
  if (m_cache.IsPrefetching() || !TraceOn()) return;
  uint32_t cost = 0;
  const std::string name = m_cache.TraceName(id, cost);
  KPN_LOG(kq::Logger::Log::Debug, kChannel)
      << label << " " << id << "<" << name << "> size: " << Unsigned(cost) << "\n";
}

ImageCache::ImageCache(ImageCacheEnvironment environment, uint32_t minimumFreeMemory)
    : m_environment(std::move(environment)), m_requester(*this), m_reserve(minimumFreeMemory + kReserveExtra) {
  if (!m_environment.memory) m_environment.memory = DefaultMemoryProvider();
}

ImageCache::~ImageCache() = default;

// Example with a screen of 1,536,000 bytes (800 x 480 x 4), 60,000,000 free and a reserve of
// 20,000,000: 40,000,000 are available, about 26 screens. That is not above 50 screens but above
// 20, so the cache gets 10 screens, 15,360,000 bytes.
bool ImageCache::ComputeCacheSize(uint64_t freeMemory, uint64_t reserve, uint64_t s, uint32_t& size) {
  if (freeMemory < reserve) return false;
  const uint64_t avail = freeMemory - reserve;
  // The first matching row wins, so the rows must run from large to small. Halves allow the step
  // of 1.5 screens for more than 2. With one screen or less available, all of it is used.
  static const struct {
    uint32_t above, size2;  // in halves of a screen
  } rows[] = {{400, 160}, {200, 80}, {100, 40}, {40, 20}, {20, 12}, {10, 6}, {4, 3}, {2, 2}};
  uint64_t result = avail;
  for (const auto& row : rows)
    if (avail > row.above * s / 2) {
      result = row.size2 * s / 2;
      break;
    }
  size = static_cast<uint32_t>(result > 0xFFFFFFFFu ? 0xFFFFFFFFu : result);
  return true;
}

void ImageCache::Initialise() {
  const bool tracing = TraceOn();
  if (tracing) KPN::Utility::Trace::StartMemoryTrace();
  CGUIResourceManager::Instance().SetKeepImages(true);
  // Read before the kit's cache is created and filled, so the images loaded below do not lower the
  // figure.
  const uint64_t freeMemory = m_environment.memory();
  const uint64_t screen = uint64_t(m_environment.displayWidth) * m_environment.displayHeight * 4;
  if (!ComputeCacheSize(freeMemory, m_reserve, screen, m_cacheSize)) {
    SystemMessage::Error("Cannot initiate image cache: Runtime running low on memory (free RAM) ! ",
                         SystemMessage::ActionContinue);
    // Leaves m_active false and the kit's cache as it was.
    return;
  }
  if (tracing) KPN::Utility::Trace::Write("Created ImageCache with cache size " + std::to_string(m_cacheSize));
  CGUIImageCache::DeleteInstance();
  CGUIImageCache::CreateInstance(m_cacheSize);
  m_active = true;
  if (!m_environment.prefetchDisabled) PrefetchImages();
  if (tracing) KPN::Utility::Trace::StopMemoryTrace("Created image cache and prefetched images");
}

uint32_t ImageCache::ImageCost(const std::string& path) {
  KPN::Utility::FileDataSource source(path);
  KPN::Utility::ImageSizeReader reader(&source);
  int32_t width = 0, height = 0;
  if (!reader.GetSize(width, height) || width <= 0 || height <= 0) return 0;
  const uint64_t cost = uint64_t(width) * uint64_t(height) * 5;
  // Limited to 32 bits because the cost is a map key and a trace value. An 800 x 480 image costs
  // 1,920,000.
  return cost > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(cost);
}

void ImageCache::PrefetchImages() {
  CGUIImageCache* kit = CGUIImageCache::GetInstance();
  if (!kit) return;
  if (m_environment.splashText) m_environment.splashText("Prefetching images...");
  m_prefetching = true;
  const bool tracing = TraceOn();
  // The map's order by cost is what makes the loading run from small to large.
  std::map<uint32_t, ImageResource_t> byCost;
  uint64_t total = 0;
  const uint32_t count = m_environment.imageCount ? m_environment.imageCount() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t cost = ImageCost(m_environment.imagePath(i));
    total += cost;
    const ImageResource_t id = m_environment.imageId(i);
    byCost.insert({cost, id});  // an equal cost keeps the first image
    if (tracing) m_trace[id] = TraceEntry{cost, i};
  }
  uint64_t limit = m_cacheSize;
  // A cache larger than all images together is cut to their sum: 10 MB of capacity for 3 MB of
  // images becomes 3 MB.
  if (kit->GetCapacity() > total) {
    kit->Resize(static_cast<uint32_t>(total));
    limit = total;
  }
  std::vector<ImageResource_t> requested;
  for (const auto& entry : byCost) {
    // Stops at the first image that does not fit, since those after it cost more. The used size
    // comes from the kit, the next image's cost from ImageCost.
    if (uint64_t(kit->GetUsedSize()) + entry.first > limit) break;
    m_requester.RequestImage(entry.second);
    requested.push_back(entry.second);
  }
  for (ImageResource_t id : requested) m_requester.FreeImage(id);
  if (tracing)
    KPN::Utility::Trace::Write("Prefetched " + std::to_string(requested.size()) + " of " +
                               std::to_string(byCost.size()) + " images. Used " + std::to_string(kit->GetUsedSize()) +
                               " Bytes in Cache");
  m_prefetching = false;
}

uint64_t ImageCache::UsedBytes() const {
  const CGUIImageCache* kit = CGUIImageCache::GetInstance();
  return kit ? kit->GetUsedSize() : 0;
}

uint64_t ImageCache::CapacityBytes() const {
  const CGUIImageCache* kit = CGUIImageCache::GetInstance();
  return kit ? kit->GetCapacity() : 0;
}

void ImageCache::Shrink() {
  CGUIImageCache* kit = CGUIImageCache::GetInstance();
  if (!kit) return;
  m_remembered = kit->GetCapacity();
  // A cache already at or below the shrunk size keeps its size.
  if (kit->GetCapacity() > kShrunkSize) kit->Resize(kShrunkSize);
  m_active = false;
}

void ImageCache::Restore() {
  CGUIImageCache* kit = CGUIImageCache::GetInstance();
  if (!kit) return;
  // -1 means that no size is remembered; the signed 64-bit type leaves room for it beside every
  // 32-bit capacity.
  if (m_remembered >= 0) kit->Resize(static_cast<uint32_t>(m_remembered));
  m_active = true;
  m_remembered = -1;
}

std::string ImageCache::TraceName(ImageResource_t id, uint32_t& cost) const {
  const auto it = m_trace.find(id);
  if (it == m_trace.end()) {
    cost = 0;
    return "unknown";
  }
  cost = it->second.cost;
  return m_environment.imagePath(it->second.index);
}

}  // namespace Resource
