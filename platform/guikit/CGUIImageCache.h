// The kit's image cache: a byte budget for images that stay loaded while
// nothing references them, so that a later request needs no decoding. The
// least recently released image leaves first.
#pragma once

#include "platform/guikit/GUITypes.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>

class CGUIImageCache {
 public:
  static CGUIImageCache* CreateInstance(uint32_t capacity);
  static CGUIImageCache* GetInstance();
  static void DeleteInstance();

  uint32_t GetCapacity() const { return m_capacity; }
  uint32_t GetUsedSize() const { return m_used; }
  // Shrinking below the used size frees unreferenced images until it
  // fits; false when that is impossible (the capacity stays).
  bool Resize(uint32_t capacity);

  // An image enters or leaves the cache's accounting.
  void Add(ImageResource_t id, uint32_t cost);
  void Remove(ImageResource_t id);
  bool Contains(ImageResource_t id) const { return m_entries.count(id) != 0; }
  // Referenced images cannot be dropped; released ones are dropped oldest first.
  void SetReferenced(ImageResource_t id, bool referenced);
  // Makes room for cost more bytes; false when referenced images fill it.
  bool MakeRoom(uint32_t cost);

  // Called for every image the cache drops (the resource manager unloads it).
  void SetDropHandler(std::function<void(ImageResource_t)> handler) { m_drop = std::move(handler); }

 private:
  explicit CGUIImageCache(uint32_t capacity) : m_capacity(capacity) {}
  bool FreeUntil(uint32_t target);

  struct Entry {
    uint32_t cost;
    bool referenced;
  };
  uint32_t m_capacity;
  uint32_t m_used = 0;
  std::map<ImageResource_t, Entry> m_entries;
  std::list<ImageResource_t> m_released;  // oldest first
  std::function<void(ImageResource_t)> m_drop;
};
