// The resource manager: gives the screen manager its screens by id from a
// cache of loaded screens, loads the screens the current one lists (and the
// recent ones) in the background one item per main-loop pass, loads at once
// what is needed now, and gives memory back when the available memory runs
// low. GUI thread only.
//
// The available memory comes from a provider that tests replace; the
// default is the smaller of the system's available memory and the room left
// in the process's address space.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "screen/items/ScreenDeserializer.h"
#include "platform/guikit/GUITypes.h"
#include "screen/items/SerializedKeyboard.h"

class DisplayableValue;
namespace KPN {
namespace Controls {
class Keyboard;
class PopupContainer;
class ScreenContainerHostAbs;
}  // namespace Controls
}  // namespace KPN

namespace Resource {

class ScreenHostAbs;
class ScreenLoader;
class ImageCache;
struct ImageCacheEnvironment;
class KeyboardLoader;

using MemoryProvider = std::function<uint64_t()>;
MemoryProvider DefaultMemoryProvider();

// The image cache as the memory budget sees it: the room it may still fill
// counts as taken; it shrinks when memory runs low and is given back its
// size when memory recovers.
class ImageCacheAbs {
 public:
  virtual ~ImageCacheAbs() = default;
  virtual uint64_t UsedBytes() const = 0;
  virtual uint64_t CapacityBytes() const = 0;
  virtual void Shrink() = 0;
  virtual void Restore() = 0;
};

// Until the image cache is built: it holds nothing.
class ImageCacheNull : public ImageCacheAbs {
 public:
  uint64_t UsedBytes() const override { return 0; }
  uint64_t CapacityBytes() const override { return 0; }
  void Shrink() override {}
  void Restore() override {}
};

class Manager {
 public:
  using Screen = KPN::Controls::ScreenContainerBuildAbs;
  static constexpr uint8_t kScreenKind = 255;
  static constexpr uint32_t kDefaultPrefetchCount = 50;

  // One entry of the prefetch plan: kind `kScreenKind` a screen, else a
  // keyboard kind.
  struct PlanEntry {
    uint16_t id;
    uint8_t kind;
    uint8_t priority;
  };

  static Manager& Instance();
  static void DestroyInstance();

  Manager();
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // Once, before any other operation. imageCache: null for none.
  void Setup(ScreenHostAbs& host, KPN::DeSer::ScreenEnvironmentAbs& environment,
             MemoryProvider memory = DefaultMemoryProvider(), ImageCacheAbs* imageCache = nullptr,
             const KPN::DeSer::SerializedItemFactory* factory = nullptr);

  // From the cache (fromCache true) or loaded now; null when the screen
  // cannot be read.
  Screen* GetScreen(uint16_t id, bool& fromCache);
  // The keyboard of the id for a value of the formatter's kind (3 without
  // one): from the keyboard cache (fromCache true) or read now; null when
  // it cannot be read.
  KPN::Controls::Keyboard* GetKeyboard(uint16_t id, DisplayableValue* value, bool& fromCache);
  // Reads the keyboard of the id into the open keyboard's place: the new
  // layout takes over its target and current input. False when the
  // keyboard cannot be read.
  bool ReplaceKeyboard(uint16_t id, KPN::Controls::Keyboard& open);
  // A dialog read from its screen file now, not cached; a child of the
  // host's GUI object. Null (the file message raised) when it cannot be read.
  KPN::Controls::PopupContainer* LoadPopup(uint16_t id, KPN::Controls::ScreenContainerHostAbs* host);
  // A screen read from its file now under the parent, not cached. By
  // default a sub-screen (kind `ScreenContainer::KindNested`: slide-in
  // screens, the screens of pop-up buttons); another expected kind reads an
  // ordinary screen of that kind (33: the help screen; -1: any). Null (the
  // file message raised) when it cannot be read.
  Screen* LoadScreenWithParent(uint16_t id, CGUICompositeObject* parent, int expectedKind = 34);
  // One screen read from the file now, neither shown, parented nor cached
  // (the caller owns it); null when the file does not open or read.
  Screen* LoadScreenFile(const std::string& path, uint16_t id, int expectedKind);
  // Drops a keyboard load in progress with what it built.
  void AbortKeyboardLoad();
  // How keyboard files become keyboards (before Setup); by behaviour id
  // unless set.
  void SetKeyboardMaker(KPN::DeSer::KeyboardMaker maker) { m_keyboardMaker = std::move(maker); }
  bool IsKeyboardCached(uint16_t id, uint8_t kind) const { return m_cached.count({id, kind}) != 0; }
  // Plans what to load ahead for the new screen.
  void OnScreenChanged(Screen* newScreen, Screen* oldScreen);
  // One background step; false when there was nothing to do.
  bool ProcessNextLoad();
  void CancelLoading();
  void ClearLoadQueue() { m_queue.clear(); }
  // Deletes the screens the cache let go of (not the current one).
  void FlushCaches();
  // Lets go of the cached screen of the id and drops a background read of
  // it, so that the next GetScreen reads it anew; a screen shown stays
  // until it is left.
  void DropScreen(uint16_t id);
  std::size_t CachedScreenCount() const { return m_cached.size(); }

  bool IsCached(uint16_t id) const { return m_cached.count({id, kScreenKind}) != 0; }
  std::vector<uint16_t> GetQueuedScreens() const;
  // The queued loads as {id, kind} (kind `kScreenKind` a screen).
  std::vector<std::pair<uint16_t, uint8_t>> GetQueue() const { return {m_queue.begin(), m_queue.end()}; }
  const std::vector<PlanEntry>& GetPlan() const { return m_plan; }
  uint32_t GetPrefetchCount() const { return m_prefetchCount; }
  int GetWatchdogLevel() const { return m_watchdogLevel; }
  bool IsCachingAllowed() const { return m_cachingAllowed; }
  bool IsPrefetchingOn() const { return m_prefetchingOn; }
  std::size_t ReleasedCount() const { return m_released.size(); }

  // Images. SetupImages makes the image cache, which then takes part in the
  // memory budget, and initialises it. Without one, requests go to the kit
  // alone.
  void SetupImages(const ImageCacheEnvironment& environment);
  ImageCache* GetImageCache() const { return m_images.get(); }
  bool RequestImage(ImageResource_t id);
  void FreeImage(ImageResource_t id);
  // Registers a file as a dynamic kit image; the cached form lets the kit
  // cache keep it while the cache is active.
  ImageResource_t RegisterImageFile(const std::string& path);
  ImageResource_t RegisterCachedImageFile(const std::string& path);
  // The kit cache's capacity (0 without one) and its resize.
  uint32_t ImageCacheCapacity() const;
  bool SetImageCacheSize(uint32_t bytes);

 private:
  using Key = std::pair<uint16_t, uint8_t>;

  KPN::DeSer::PrefetchSettings Prefetch() const;
  uint64_t ImageRoom() const;
  // The budget: false when the available memory is at most the reserve and
  // the image cache's room.
  bool HasRoom() const;
  // The watchdog's check with its current level's watcher, and its act.
  void WatchMemory();
  void StoreForced(uint16_t id, Screen* screen);
  void Release(Screen* screen);
  void ReleaseAll();
  void DeleteReleased();
  void Delete(Screen* screen);
  Screen* FindCached(uint16_t id) const;
  void ExecuteScreenStep(uint16_t id);
  void ExecuteKeyboardStep(uint16_t id, uint8_t kind);
  void StoreKeyboard(uint16_t id, uint8_t kind, Screen* keyboard);
  void EraseQueued(Key key);
  // Reads a screen from its file now under the parent, without caching.
  using DeserializerMaker =
      std::function<std::unique_ptr<KPN::DeSer::ScreenDeserializer>(KPN::Utility::FileStream& stream)>;
  Screen* ReadUncached(uint16_t id, CGUICompositeObject* parent, const DeserializerMaker& make);
  // The same from a path, quietly; parent may be null.
  Screen* ReadFile(const std::string& path, CGUICompositeObject* parent, const DeserializerMaker& make);

  ScreenHostAbs* m_host = nullptr;
  KPN::DeSer::ScreenEnvironmentAbs* m_environment = nullptr;
  MemoryProvider m_memory;
  ImageCacheNull m_noImageCache;
  ImageCacheAbs* m_imageCache = &m_noImageCache;
  std::unique_ptr<ScreenLoader> m_loader;
  std::unique_ptr<KeyboardLoader> m_keyboardLoader;
  KPN::DeSer::KeyboardMaker m_keyboardMaker;
  const KPN::DeSer::SerializedItemFactory* m_factory = nullptr;
  std::deque<Key> m_queue;   // screens and keyboards to load ahead
  bool m_executing = false;  // an entry taken from the queue is being read
  Key m_currentLoad{0xFFFF, 255};
  std::vector<PlanEntry> m_plan;
  std::map<Key, Screen*> m_cached;
  std::vector<Screen*> m_released;
  uint64_t m_reserve = 0x300000;
  uint32_t m_prefetchCount = kDefaultPrefetchCount;
  int16_t m_limit = -1;
  int m_watchdogLevel = 0;
  bool m_screenCacheArmed = false;
  bool m_prefetchingOn = true;
  bool m_prefetchingAllowed = true;
  bool m_cachingAllowed = true;
  std::unique_ptr<ImageCache> m_images;
};

}  // namespace Resource
