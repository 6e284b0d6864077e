/*
 * Keeps loaded screens and keyboards in one map keyed by id and kind, and loads likely next ones
 * in the background. OnScreenChanged ranks the candidates and fills m_queue, and ProcessNextLoad
 * works it off step by step through the two loaders, whose store callbacks put the results into
 * m_cached. Objects leaving the cache go to m_released first and are deleted by a later flush,
 * because they may still be shown. WatchMemory cuts this back in two stages when memory runs low.
 * Setup must come before loading, and SetupImages after Setup, which resets m_imageCache.
 */
#include "screen/resource/Manager.h"

#include <algorithm>

#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "screen/items/SerializedItemFactory.h"
#include "screen/resource/ScreenHostAbs.h"
#include "screen/resource/ScreenLoader.h"
#include "screen/resource/KeyboardLoader.h"
#include "screen/resource/ImageCache.h"
#include "platform/guikit/CGUIImageCache.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/PopupContainer.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileFunctions.h"
#include "utility/FileStream.h"
#include "project/format/DisplayableValue.h"
#include "utility/SystemInfo.h"

namespace Resource {

namespace {

const uint64_t kSoftMargin = 0x100000;
const std::size_t kHistoryDepth = 10;
const uint16_t kNoScreen = 0xFFFF;

// Created at first use, so it does not depend on the order in which other statics are initialised.
std::unique_ptr<Manager>& TheInstance() {
  static std::unique_ptr<Manager> instance;
  return instance;
}

}  // namespace

MemoryProvider DefaultMemoryProvider() {
  return [] { return KPN::Utility::GetAvailableMemory(); };
}

Manager& Manager::Instance() {
  if (!TheInstance()) TheInstance().reset(new Manager());
  return *TheInstance();
}

// The next call of Instance makes a new manager, which needs Setup again.
void Manager::DestroyInstance() { TheInstance().reset(); }

Manager::Manager() = default;

Manager::~Manager() {
  // Points away from m_images before that object is deleted, so the pointer does not dangle.
  m_imageCache = &m_noImageCache;
  m_images.reset();
  m_loader.reset();
  m_keyboardLoader.reset();
  m_queue.clear();
  // Delete goes through m_host to take each screen out of the GUI object, so the host must outlive
  // the manager.
  for (auto& entry : m_cached) Delete(entry.second);
  m_cached.clear();
  for (Screen* screen : m_released) Delete(screen);
  m_released.clear();
}

void Manager::Setup(ScreenHostAbs& host, KPN::DeSer::ScreenEnvironmentAbs& environment, MemoryProvider memory,
                    ImageCacheAbs* imageCache, const KPN::DeSer::SerializedItemFactory* factory) {
  m_host = &host;
  m_environment = &environment;
  m_memory = memory ? std::move(memory) : DefaultMemoryProvider();
  m_imageCache = imageCache ? imageCache : &m_noImageCache;
  m_limit = environment.GetScreenCacheMaxCount();
  // With a limit of 0 nothing can be cached, so loading ahead would be wasted. Clearing
  // m_prefetchingAllowed too keeps WatchMemory from turning it on again when memory recovers.
  if (m_limit == 0) m_prefetchingOn = m_prefetchingAllowed = false;
  // A negative limit means no limit: the cast turns -1 into 65535, so the default count applies. A
  // limit of 2 lowers the count to 2 if the default is higher.
  m_prefetchCount = std::min<uint32_t>(static_cast<uint16_t>(m_limit), kDefaultPrefetchCount);
  m_reserve = environment.GetMinimumFreeMemory();
  m_factory = factory ? factory : &KPN::DeSer::SerializedItemFactory::Default();
  // The callbacks hold this manager's pointer; the destructor therefore ends both loaders before
  // it empties the lists they store into.
  m_loader.reset(new ScreenLoader(
      host, environment, factory ? *factory : KPN::DeSer::SerializedItemFactory::Default(),
      [this](uint16_t id, Screen* screen) { StoreForced(id, screen); },
      [this](uint16_t id) { return FindCached(id); }));
  m_keyboardLoader.reset(new KeyboardLoader(
      host, environment, factory ? *factory : KPN::DeSer::SerializedItemFactory::Default(),
      m_keyboardMaker ? m_keyboardMaker : KPN::DeSer::DefaultKeyboardMaker(),
      [this](uint16_t id, uint8_t kind, KeyboardLoader::Keyboard* keyboard) { StoreKeyboard(id, kind, keyboard); }));
  m_watchdogLevel = 0;
}

KPN::DeSer::PrefetchSettings Manager::Prefetch() const {
  KPN::DeSer::PrefetchSettings settings;
  settings.on = m_prefetchingOn;
  settings.count = static_cast<int32_t>(m_prefetchCount);
  return settings;
}

Manager::Screen* Manager::FindCached(uint16_t id) const {
  const auto found = m_cached.find({id, kScreenKind});
  return found == m_cached.end() ? nullptr : found->second;
}

Manager::Screen* Manager::GetScreen(uint16_t id, bool& fromCache) {
  if (Screen* cached = FindCached(id)) {
    fromCache = true;
    return cached;
  }
  fromCache = false;
  // The screen is loaded right now, so a queued background load of it would be work done twice.
  EraseQueued({id, kScreenKind});
  return m_loader->ForceLoadScreenNow(id, Prefetch());
}

// What the image cache may still grow by. It counts as taken, so that screens do not use up memory
// promised to images. After a shrink the used size can exceed the capacity; that gives 0 instead
// of wrapping around.
uint64_t Manager::ImageRoom() const {
  const uint64_t capacity = m_imageCache->CapacityBytes();
  const uint64_t used = m_imageCache->UsedBytes();
  return capacity > used ? capacity - used : 0;
}

// With a reserve of 20 MB and an image cache using 30 of its 50 MB, more than 40 MB must be free.
// From 4 GB of free memory on, the reserve is not looked at.
bool Manager::HasRoom() const {
  const uint64_t available = m_memory();
  if (available >= (uint64_t(1) << 32)) return true;
  return available > m_reserve + ImageRoom();
}

// Two stages, at most one per call. With a reserve of 20 MB and 10 MB of image room, the first
// call that finds less than 31 MB free stops loading ahead and sets level 1. A later call that
// finds less than 30 MB empties the caches and stops caching. Once memory is back above that mark,
// caching resumes and level 0 arms the first stage again.
void Manager::WatchMemory() {
  const uint64_t available = m_memory();
  if (m_watchdogLevel == 0) {
    if (available < m_reserve + kSoftMargin + ImageRoom()) {
      // Load ahead no more than is cached now.
      m_prefetchCount = std::min<uint32_t>(static_cast<uint16_t>(m_limit), static_cast<uint32_t>(m_cached.size()));
      ClearLoadQueue();
      m_watchdogLevel = 1;
    }
    return;
  }
  if (available < m_reserve + ImageRoom()) {
    m_prefetchingOn = false;
    m_cachingAllowed = false;
    m_imageCache->Shrink();
    // Moves the cached screens to m_released, from where FlushCaches deletes them. In the other
    // order the flush would miss them.
    CancelLoading();
    FlushCaches();
  } else if (!m_cachingAllowed) {
    m_cachingAllowed = true;
    m_imageCache->Restore();
    // Returns to the setting allowed at setup and not simply to on, so a cache limit of 0 keeps
    // prefetching off.
    m_prefetchingOn = m_prefetchingAllowed;
    m_prefetchCount = kDefaultPrefetchCount;
    m_watchdogLevel = 0;
  }
}

// Takes over a screen the loader has finished. One that may not be cached is released and not
// deleted here, because the caller that asked for it is about to use it.
void Manager::StoreForced(uint16_t id, Screen* screen) {
  // Comes first because it may empty the cache or forbid caching, which the test below must see.
  WatchMemory();
  const bool full = m_limit >= 0 && m_cached.size() >= static_cast<std::size_t>(m_limit);
  if (full || !m_cachingAllowed || m_cached.count({id, kScreenKind})) {
    Release(screen);
    return;
  }
  m_cached[{id, kScreenKind}] = screen;
}

// Puts the screen on the waiting list and arms FlushCaches, which returns at once when nothing was
// released.
void Manager::Release(Screen* screen) {
  m_released.push_back(screen);
  m_screenCacheArmed = true;
}

void Manager::ReleaseAll() {
  for (auto& entry : m_cached) Release(entry.second);
  m_cached.clear();
}

// Empties the queue, releases the whole cache and aborts both loaders. Clearing m_executing makes
// the next ProcessNextLoad start from the queue.
void Manager::CancelLoading() {
  ClearLoadQueue();
  ReleaseAll();
  if (m_loader) m_loader->Abort();
  AbortKeyboardLoad();
  m_executing = false;
}

void Manager::FlushCaches() {
  if (!m_screenCacheArmed) return;
  DeleteReleased();
  // A screen kept because it is still shown goes at a later flush.
  m_screenCacheArmed = !m_released.empty();
}

// Removes the screen from all three places it can be in: the queue, a running background load and
// the cache. The cached object is released, so it survives while it is still shown.
void Manager::DropScreen(uint16_t id) {
  EraseQueued({id, kScreenKind});
  if (m_loader && m_loader->IsLoading() && m_loader->GetLoadId() == id) m_loader->Abort();
  const auto found = m_cached.find({id, kScreenKind});
  if (found == m_cached.end()) return;
  Release(found->second);
  m_cached.erase(found);
}

void Manager::DeleteReleased() {
  Screen* current = m_host ? m_host->GetCurrentScreen() : nullptr;
  const uint16_t requested = m_host ? m_host->GetRequestedScreenId() : kNoScreen;
  // While a change from screen 5 to screen 8 is under way, a released 8 is kept along with the
  // shown 5. Once 8 is the current screen, the pointer comparison alone protects it and another
  // copy of 8 can go.
  const bool keepRequested =
      m_limit != 0 && requested != kNoScreen && !(current && current->GetScreenId() == requested);
  std::vector<Screen*> kept;
  std::vector<Screen*> doomed;
  for (Screen* screen : m_released) {
    // An open keyboard waits for a flush after it closed.
    const bool stays = screen == current || (keepRequested && screen->GetScreenId() == requested) ||
                       (m_host && m_host->IsOpenAsPopup(screen));
    (stays ? kept : doomed).push_back(screen);
  }
  // The list is replaced before the first deletion, so m_released holds no pointer to a deleted
  // screen.
  m_released.swap(kept);
  for (Screen* screen : doomed) Delete(screen);
}

void Manager::Delete(Screen* screen) {
  // Taken out of the GUI object before the delete, so the parent does not keep a pointer to a
  // deleted child.
  if (m_host && m_host->GetGuiObject()) m_host->GetGuiObject()->RemoveObject(screen->GetComposite());
  delete screen;
}

// Builds the list of what to keep and load after a screen change: the new screen, its prefetch
// list, the screen before it if wanted, and the recent screens. The best entries up to
// m_prefetchCount are queued, and what is cached but not among them is released.
void Manager::OnScreenChanged(Screen* newScreen, Screen* oldScreen) {
  if (!m_prefetchingOn || !newScreen) return;
  m_plan.clear();
  // 255 is the highest priority. Being first in the list as well, the new screen stays in front
  // after the stable sort, even of another entry with 255.
  m_plan.push_back({newScreen->GetScreenId(), kScreenKind, 255});
  for (const auto& entry : newScreen->GetPrefetchList()) m_plan.push_back({entry.id, entry.kind, entry.priority});
  if (newScreen->KeepsPreviousScreen() && oldScreen) {
    m_plan.push_back({oldScreen->GetScreenId(), kScreenKind, newScreen->GetKeepPriority()});
    // The neighbours of the previous screen count half: a priority of 200 becomes 100.
    for (const auto& entry : oldScreen->GetPrefetchList())
      m_plan.push_back({entry.id, entry.kind, static_cast<uint8_t>(entry.priority >> 1)});
  }
  // The recent screens: the newest weighs most; a screen met again adds
  // its weight to its first entry.
  std::vector<PlanEntry> history;
  const std::vector<uint16_t> recent = m_host->GetRecentScreens(kHistoryDepth);
  // For the recent screens 4, 7, 4 the weights are 10, 9 and 8, so 4 ends with 18 and 7 with 9.
  // All ten weights together make 55, which fits the 8-bit priority. The first empty entry ends
  // the history.
  for (std::size_t i = 0; i < recent.size() && i < kHistoryDepth && recent[i] != kNoScreen; ++i) {
    const uint8_t weight = static_cast<uint8_t>(kHistoryDepth - i);
    auto same = std::find_if(history.begin(), history.end(), [&](const PlanEntry& e) { return e.id == recent[i]; });
    if (same != history.end())
      same->priority = static_cast<uint8_t>(same->priority + weight);
    else
      history.push_back({recent[i], kScreenKind, weight});
  }
  m_plan.insert(m_plan.end(), history.begin(), history.end());
  std::stable_sort(m_plan.begin(), m_plan.end(),
                   [](const PlanEntry& a, const PlanEntry& b) { return a.priority > b.priority; });
  const std::size_t n = std::min<std::size_t>(m_plan.size(), m_prefetchCount);
  ClearLoadQueue();
  for (std::size_t i = 0; i < n; ++i) {
    const PlanEntry& e = m_plan[i];
    // Each kind has its own mark for an empty entry. Such an entry still takes one of the n
    // places.
    if (e.kind == kScreenKind ? e.id != kNoScreen : !KPN::Controls::Keyboard::IsNoKeyboard(e.id))
      m_queue.push_back({e.id, e.kind});
  }
  // The release loop below may keep just the chosen entries, so the rest is cut off here.
  m_plan.resize(n);
  // A copy sorted by key for the binary search; m_plan keeps its order by priority. The search
  // must compare exactly as this sort does, and the priority 0 in its search entry plays no part.
  std::vector<PlanEntry> keys = m_plan;
  std::sort(keys.begin(), keys.end(),
            [](const PlanEntry& a, const PlanEntry& b) { return Key(a.id, a.kind) < Key(b.id, b.kind); });
  for (auto it = m_cached.begin(); it != m_cached.end();) {
    const bool listed = std::binary_search(
        keys.begin(), keys.end(), PlanEntry{it->first.first, it->first.second, 0},
        [](const PlanEntry& a, const PlanEntry& b) { return Key(a.id, a.kind) < Key(b.id, b.kind); });
    if (listed) {
      ++it;
    } else {
      Release(it->second);
      // erase returns the next entry; the erased iterator must not be advanced.
      it = m_cached.erase(it);
    }
  }
}

std::vector<uint16_t> Manager::GetQueuedScreens() const {
  std::vector<uint16_t> ids;
  for (const Key& key : m_queue)
    if (key.second == kScreenKind) ids.push_back(key.first);
  return ids;
}

void Manager::EraseQueued(Key key) { m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), key), m_queue.end()); }

// The checks for a cached screen and for room apply before a load starts. One already running goes
// on even when memory has become short, until it ends or is aborted.
void Manager::ExecuteScreenStep(uint16_t id) {
  if (id == kNoScreen) return;
  if (!m_loader->IsLoading() && (FindCached(id) || !HasRoom())) return;
  m_loader->Step(id, Prefetch());
}

// Does one step of one load and returns true while there may be more to do. A load stays current
// over several calls until its loader reports that it is no longer loading; the call after that
// takes the next queue entry. With nothing left it reports idle to the environment and returns
// false.
bool Manager::ProcessNextLoad() {
  const bool screen = m_currentLoad.second == kScreenKind;
  if (m_executing && (screen ? m_loader->IsLoading() : m_keyboardLoader->IsLoading())) {
    if (screen)
      ExecuteScreenStep(m_currentLoad.first);
    else
      ExecuteKeyboardStep(m_currentLoad.first, m_currentLoad.second);
    return true;
  }
  m_executing = false;
  if (m_queue.empty()) {
    m_environment->SetLoadingIdle(true);
    return false;
  }
  m_currentLoad = m_queue.front();
  // Taken off the queue before its first step, so a load that is skipped or fails is not tried
  // again from this queue.
  m_queue.pop_front();
  m_executing = true;
  if (m_currentLoad.second == kScreenKind)
    ExecuteScreenStep(m_currentLoad.first);
  else
    ExecuteKeyboardStep(m_currentLoad.first, m_currentLoad.second);
  return true;
}

}  // namespace Resource

namespace Resource {

// The counterpart of ExecuteScreenStep: cache and room are looked at only before the first step.
void Manager::ExecuteKeyboardStep(uint16_t id, uint8_t kind) {
  if (KPN::Controls::Keyboard::IsNoKeyboard(id)) return;
  if (!m_keyboardLoader->IsLoading() && (IsKeyboardCached(id, kind) || !HasRoom())) return;
  m_keyboardLoader->Step(id, kind);
}

// Keeps the keyboard if the limit and the memory allow it. A released one stays valid until a
// flush, so LoadNow can still hand it to its caller, and an open one is spared by DeleteReleased.
void Manager::StoreKeyboard(uint16_t id, uint8_t kind, Screen* keyboard) {
  const bool full = m_limit >= 0 && m_cached.size() >= static_cast<std::size_t>(m_limit);
  if (full || !HasRoom()) {
    Release(keyboard);
    return;
  }
  // A keyboard already stored under the key stays.
  if (!m_cached.emplace(Key(id, kind), keyboard).second) Release(keyboard);
}

// The kind is part of the key, so one id can be cached once for each kind of value; without a
// value kind 3 is used. fromCache tells the caller whether the keyboard existed before this call.
KPN::Controls::Keyboard* Manager::GetKeyboard(uint16_t id, DisplayableValue* value, bool& fromCache) {
  fromCache = false;
  if (KPN::Controls::Keyboard::IsNoKeyboard(id) || !m_keyboardLoader) return nullptr;
  const uint8_t kind = value ? value->GetKind() : 3;
  const auto found = m_cached.find({id, kind});
  if (found != m_cached.end()) {
    fromCache = true;
    // Screens and keyboards share the map, so an entry that is not a keyboard gives null.
    return dynamic_cast<KPN::Controls::Keyboard*>(found->second);
  }
  EraseQueued({id, kind});
  return m_keyboardLoader->LoadNow(id, kind, value);
}

bool Manager::ReplaceKeyboard(uint16_t id, KPN::Controls::Keyboard& open) {
  if (KPN::Controls::Keyboard::IsNoKeyboard(id) || !m_environment || !m_host) return false;
  const uint16_t previous = open.GetScreenNumber();
  if (previous == id) return true;
  // The layout on display is put aside before the number changes; the failure path below relies on
  // it to show the previous layout again.
  open.StoreLayout();
  open.SetScreenNumber(id);
  if (open.ShowLayout(id)) return true;
  // A layout not shown before is read from its file into the open keyboard,
  // which keeps its target and its input.
  const std::string path = m_environment->GetKeyboardFilePath(id);
  KPN::Utility::FileStream stream;
  bool read = stream.Open(path, KPN::Utility::FileStream::ModeRead);
  if (read) {
    KPN::DeSer::SerializedKeyboard deserializer(m_host->GetGuiObject(), *m_environment, stream, id, open, *m_factory);
    read = ScreenLoader::Run(deserializer, false);
    stream.Close();
  }
  if (!read) {
    SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
    // Whatever was read goes; the previous layout comes back.
    open.DiscardLayout();
    open.SetScreenNumber(previous);
    open.ShowLayout(previous);
    return false;
  }
  return true;
}

// The result enters neither m_cached nor m_released, so the manager does not delete it; that is
// left to the caller or the parent. A failure is reported with the file's path.
Manager::Screen* Manager::ReadUncached(uint16_t id, CGUICompositeObject* parent, const DeserializerMaker& make) {
  if (!m_environment || !parent) return nullptr;
  const std::string path = m_environment->GetScreenFilePath(id);
  Screen* screen = ReadFile(path, parent, make);
  if (!screen) SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
  return screen;
}

// Reads a whole file with the deserializer that make builds on the open stream. Failure gives null
// without a message; ReadUncached adds one, while LoadScreenFile leaves it to its caller.
Manager::Screen* Manager::ReadFile(const std::string& path, CGUICompositeObject* parent,
                                   const DeserializerMaker& make) {
  KPN::Utility::FileStream stream;
  if (!stream.Open(path, KPN::Utility::FileStream::ModeRead)) return nullptr;
  std::unique_ptr<KPN::DeSer::ScreenDeserializer> deserializer = make(stream);
  // A file that reads without error but yields no screen counts as a failure too.
  const bool read = ScreenLoader::Run(*deserializer, false) && deserializer->GetScreen();
  stream.Close();
  if (!read) return nullptr;
  Screen* screen = deserializer->TakeScreen().release();
  if (parent) parent->AddObject(screen->GetComposite());
  return screen;
}

Manager::Screen* Manager::LoadScreenFile(const std::string& path, uint16_t id, int expectedKind) {
  if (!m_environment || !m_host) return nullptr;
  CGUICompositeObject* owner = m_host->GetGuiObject();
  // The null parent keeps ReadFile from adding the screen to a GUI object.
  Screen* screen = ReadFile(path, nullptr, [&](KPN::Utility::FileStream& stream) {
    KPN::DeSer::PrefetchSettings noPrefetch;
    noPrefetch.on = false;
    return std::unique_ptr<KPN::DeSer::ScreenDeserializer>(new KPN::DeSer::SerializedScreen(
        owner, *m_environment, stream, id, expectedKind, {0xFFFF, 0}, *m_factory, noPrefetch));
  });
  // Built under the host for its settings; the caller places it.
  if (screen && screen->GetComposite()->GetParent())
    screen->GetComposite()->GetParent()->RemoveObject(screen->GetComposite());
  return screen;
}

KPN::Controls::PopupContainer* Manager::LoadPopup(uint16_t id, KPN::Controls::ScreenContainerHostAbs* host) {
  if (!m_host) return nullptr;
  CGUICompositeObject* owner = m_host->GetGuiObject();
  // The lambda can use m_environment unchecked, since ReadUncached returns before calling it when
  // there is none.
  Screen* popup = ReadUncached(id, owner, [&](KPN::Utility::FileStream& stream) {
    return std::unique_ptr<KPN::DeSer::ScreenDeserializer>(
        new KPN::DeSer::SerializedManagedScreen(owner, *m_environment, stream, id, host, *m_factory));
  });
  return dynamic_cast<KPN::Controls::PopupContainer*>(popup);
}

// The expected kind selects the deserializer: sub-screens have their own, and other kinds are read
// as plain screens with prefetching off.
Manager::Screen* Manager::LoadScreenWithParent(uint16_t id, CGUICompositeObject* parent, int expectedKind) {
  return ReadUncached(id, parent, [&](KPN::Utility::FileStream& stream) {
    if (expectedKind == KPN::DeSer::SerializedSubScreen::kKind)
      return std::unique_ptr<KPN::DeSer::ScreenDeserializer>(
          new KPN::DeSer::SerializedSubScreen(parent, *m_environment, stream, id, {0xFFFF, 0}, *m_factory));
    KPN::DeSer::PrefetchSettings noPrefetch;
    noPrefetch.on = false;
    return std::unique_ptr<KPN::DeSer::ScreenDeserializer>(new KPN::DeSer::SerializedScreen(
        parent, *m_environment, stream, id, expectedKind, {0xFFFF, 0}, *m_factory, noPrefetch));
  });
}

void Manager::AbortKeyboardLoad() {
  if (m_keyboardLoader) m_keyboardLoader->Abort();
}

}  // namespace Resource

namespace Resource {

void Manager::SetupImages(const ImageCacheEnvironment& environment) {
  // A copy, because the caller's environment is constant and an empty memory provider is filled in
  // here. The manager's own provider is preferred, so both budgets measure the same memory.
  ImageCacheEnvironment own = environment;
  if (!own.memory) own.memory = m_memory ? m_memory : DefaultMemoryProvider();
  const uint32_t minimum = m_environment ? m_environment->GetMinimumFreeMemory() : 0;
  // The old image cache is deleted by the reset below; until the new one is in place, the memory
  // budget must not point to it.
  m_imageCache = &m_noImageCache;
  m_images.reset(new ImageCache(std::move(own), minimum));
  m_imageCache = m_images.get();
  m_images->Initialise();
}

// Before SetupImages there is no requester, and the call goes straight to the kit without trace
// lines.
bool Manager::RequestImage(ImageResource_t id) {
  if (m_images) return m_images->GetRequester().RequestImage(id);
  return CGUIResourceManager::Instance().RequestImageAccess(id);
}

void Manager::FreeImage(ImageResource_t id) {
  if (m_images)
    m_images->GetRequester().FreeImage(id);
  else
    CGUIResourceManager::Instance().FreeImage(id);
}

// The kit opens its image files with the standard streams: it gets the
// Linux name of a runtime path (a device path such as the image control's
// file in "\Temp" lies below the device root).
ImageResource_t Manager::RegisterImageFile(const std::string& path) {
  return CGUIResourceManager::Instance().RegisterDynamicImage(eC_String(KPN::Utility::NativeFileName(path)), false);
}

// The last argument is true only while the image cache is active. Before Initialise has succeeded,
// or while the cache is shrunk, a file is registered as RegisterImageFile does it.
ImageResource_t Manager::RegisterCachedImageFile(const std::string& path) {
  return CGUIResourceManager::Instance().RegisterDynamicImage(eC_String(KPN::Utility::NativeFileName(path)),
                                                              m_images && m_images->IsActive());
}

uint32_t Manager::ImageCacheCapacity() const {
  const CGUIImageCache* kit = CGUIImageCache::GetInstance();
  return kit ? kit->GetCapacity() : 0;
}

// False when the kit has no cache or refuses the size.
bool Manager::SetImageCacheSize(uint32_t bytes) {
  CGUIImageCache* kit = CGUIImageCache::GetInstance();
  return kit && kit->Resize(bytes);
}

}  // namespace Resource
