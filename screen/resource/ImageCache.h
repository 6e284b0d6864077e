// The project's images in the kit's image cache: the cache is sized in
// whole-screen units from the free memory when the resource manager starts,
// filled with as many images as fit (smallest first), shrunk to 2 MB when
// memory runs low and given its size back when memory recovers.
// ImageRequester requests and frees images by kit id with "Trace" lines.
// GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/guikit/GUITypes.h"
#include "screen/resource/Manager.h"

namespace Resource {

// What the image cache needs of the project and the GUI runner; tests give
// their own.
struct ImageCacheEnvironment {
  uint32_t displayWidth = 0;
  uint32_t displayHeight = 0;
  // Free memory in bytes (the injectable memory provider).
  MemoryProvider memory;
  // The project's images: how many, the path of image i, its kit id (registered,
  // not requested).
  std::function<uint32_t()> imageCount;
  std::function<std::string(uint32_t)> imagePath;
  std::function<ImageResource_t(uint32_t)> imageId;
  bool prefetchDisabled = false;
  // Shows a progress text on the splash screen; may be empty.
  std::function<void(const std::string&)> splashText;
};

class ImageCache;

class ImageRequester {
 public:
  explicit ImageRequester(const ImageCache& cache) : m_cache(cache) {}
  // The kit loads the image when needed and counts the reference.
  bool RequestImage(ImageResource_t id) const;
  // Drops the reference; the kit cache may keep the image.
  void FreeImage(ImageResource_t id) const;

 private:
  void Trace(const char* label, ImageResource_t id) const;
  void TraceMemory() const;
  const ImageCache& m_cache;
};

class ImageCache : public ImageCacheAbs {
 public:
  static constexpr uint32_t kShrunkSize = 0x200000;

  // minimumFreeMemory: the reserve is this plus 1 MB.
  ImageCache(ImageCacheEnvironment environment, uint32_t minimumFreeMemory);
  ~ImageCache() override;

  // Once: sizes and creates the kit cache and prefetches unless disabled.
  void Initialise();
  void PrefetchImages();

  // ImageCacheAbs (the memory budget)
  uint64_t UsedBytes() const override;
  uint64_t CapacityBytes() const override;
  void Shrink() override;
  void Restore() override;

  // The kit cache's size for a given free memory; reserve subtracted.
  // False when the free memory is below the reserve.
  static bool ComputeCacheSize(uint64_t freeMemory, uint64_t reserve, uint64_t screenBytes, uint32_t& size);

  bool IsActive() const { return m_active; }
  bool IsPrefetching() const { return m_prefetching; }
  uint32_t GetCacheSize() const { return m_cacheSize; }
  uint32_t GetReserve() const { return m_reserve; }
  const ImageRequester& GetRequester() const { return m_requester; }
  // "<path>" and cost of an image for the trace lines; "unknown" and 0
  // unless it was seen while prefetching with tracing on.
  std::string TraceName(ImageResource_t id, uint32_t& cost) const;
  // Width x height x 5 from the file's header; 0 when unreadable.
  static uint32_t ImageCost(const std::string& path);

 private:
  struct TraceEntry {
    uint32_t cost;
    uint32_t index;
  };
  std::map<ImageResource_t, TraceEntry> m_trace;
  ImageCacheEnvironment m_environment;
  ImageRequester m_requester;
  uint32_t m_cacheSize = 0;
  uint32_t m_reserve;
  int64_t m_remembered = -1;
  bool m_prefetching = false;
  bool m_active = false;
};

}  // namespace Resource
