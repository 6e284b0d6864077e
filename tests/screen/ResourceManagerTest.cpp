// Screen loading: forced and background loads, the screen cache and its
// limit, the prefetch plan, the memory watchdog, and broken screen files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/logger/Logger.h"
#include "platform/logger/OutputPolicy.h"
#include "utility/Log.h"
#include "screen/resource/Manager.h"
#include "screen/resource/ImageCache.h"
#include "platform/guikit/CGUIImageCache.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "tests/screen/ScreenTestSupport.h"

using namespace ScreenTest;
using Fixtures::ScreenSpec;
using Resource::Manager;

namespace {

// Drives a Manager over screen files written into a test environment, with a host in place of the
// screen manager and a free-memory figure that a test changes at will. Screens and the prefetch
// file are written first, then Start builds the manager, and loads run either at once through Get
// and Change or step by step through ProcessNextLoad. Change also keeps host.current and
// host.history up to date, which bear on what a flush may delete and what the prefetch plan holds.
// Results are read from screen pointers, the manager's queries and the made and alive counts of
// env.maker.
class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemMessage::ClearObservers(); }
  void TearDown() override { manager.reset(); }

  // Puts the cache limit into env before Setup runs: -1 sets no limit on the count, 0 turns
  // caching and prefetching off, and a positive number is the most screens cached.
  void Start(int16_t cacheMax = -1) {
    env.cacheMax = cacheMax;
    manager.reset(new Manager());
    // The memory figure goes in as a lambda that reads the member on each call, so a test can
    // change memory after Start and the next check sees it.
    manager->Setup(
        host, env, [this] { return memory; }, nullptr, &TestFactory());
  }
  void WriteScreen(uint16_t id, std::size_t items, uint16_t firstType = 2) {
    ScreenSpec s;
    s.kind = 5;  // no prefetch list unless asked for
    for (std::size_t i = 0; i < items; ++i) s.items.push_back(Item(i == 0 ? firstType : 2, uint32_t(i)));
    env.WriteScreen(id, Fixtures::BuildScreenFile(s));
  }
  TestContainer* Get(uint16_t id, bool* fromCache = nullptr) {
    bool cached = false;
    auto* screen = static_cast<TestContainer*>(manager->GetScreen(id, cached));
    if (fromCache) *fromCache = cached;
    return screen;
  }
  // Shows a screen the way the screen manager does.
  TestContainer* Change(uint16_t id) {
    // The flush comes before host.current moves on, so the screen being left survives it as the
    // current one and goes, if it is not cached, at the next flush.
    manager->FlushCaches();
    TestContainer* old = static_cast<TestContainer*>(host.current);
    TestContainer* screen = Get(id);
    host.current = screen;
    host.history.push_back(id);
    manager->OnScreenChanged(screen, old);
    return screen;
  }

  TestEnvironment env;
  TestHost host;
  uint64_t memory = uint64_t(1) << 30;
  std::unique_ptr<Manager> manager;
};

}  // namespace

TEST_F(ResourceManagerTest, ASecondChangeToAScreenComesFromTheCache) {
  WriteScreen(1, 2);
  Start();
  bool fromCache = true;
  TestContainer* first = Get(1, &fromCache);
  ASSERT_NE(nullptr, first);
  EXPECT_FALSE(fromCache);
  EXPECT_EQ(2u, first->controls.size());
  EXPECT_EQ(first, Get(1, &fromCache));
  EXPECT_TRUE(fromCache);
  EXPECT_EQ(1u, host.object.GetNumberOfChildren());
}

TEST_F(ResourceManagerTest, BackgroundLoadingReadsOneItemPerPass) {
  WriteScreen(1, 1);
  WriteScreen(2, 3);
  // Entries read id, kind, priority: screen 1 lists screen 2 with kind 255 and priority 5. The
  // list counts only because screen 1 is rewritten as kind 0 below, since kind 5 reads no prefetch
  // list.
  env.WritePrefetch(Fixtures::BuildPrefetchFile({{1, {{2, 255, 5}}}}));
  ScreenSpec s;
  s.items = {Item(2)};
  env.WriteScreen(1, Fixtures::BuildScreenFile(s));  // kind 0: lists screen 2
  Start();
  Change(1);
  // The screen itself and its history entry come first; it is cached.
  EXPECT_EQ((std::vector<uint16_t>{1, 1, 2}), manager->GetQueuedScreens());
  // Two passes go to the two queue entries of screen 1, which is cached already: each returns true
  // but builds nothing, so made stays at 1.
  EXPECT_TRUE(manager->ProcessNextLoad());
  EXPECT_TRUE(manager->ProcessNextLoad());
  EXPECT_EQ(1, env.maker.made);
  for (std::size_t pass = 1; pass <= 3; ++pass) {
    EXPECT_TRUE(manager->ProcessNextLoad());
    EXPECT_EQ(pass < 3, !manager->IsCached(2)) << pass;
  }
  EXPECT_EQ(1 + 3u, [&] {
    std::size_t n = 0;
    for (unsigned i = 0; i < host.object.GetNumberOfChildren(); ++i)
      n += static_cast<CGUICompositeObject*>(host.object.GetChild(i))->GetNumberOfChildren();
    return n;
  }());
  EXPECT_FALSE(manager->ProcessNextLoad());
  EXPECT_TRUE(env.idle);
}

TEST_F(ResourceManagerTest, AForcedLoadFinishesAHalfDoneBackgroundLoad) {
  ScreenSpec s;
  s.items = {Item(2)};
  env.WriteScreen(1, Fixtures::BuildScreenFile(s));
  WriteScreen(2, 4);
  env.WritePrefetch(Fixtures::BuildPrefetchFile({{1, {{2, 255, 5}}}}));
  Start();
  Change(1);
  for (int pass = 0; pass < 4; ++pass) ASSERT_TRUE(manager->ProcessNextLoad());  // two items of screen 2
  EXPECT_FALSE(manager->IsCached(2));
  const int made = env.maker.made;
  bool fromCache = true;
  // The forced load takes over the reader that the background left after two of four items and
  // reads the remaining two. fromCache is false because a screen is cached only when it is
  // complete.
  TestContainer* screen = Get(2, &fromCache);
  ASSERT_NE(nullptr, screen);
  EXPECT_FALSE(fromCache);
  EXPECT_EQ(made, env.maker.made);  // not started again
  EXPECT_EQ(4u, screen->controls.size());
  EXPECT_TRUE(manager->IsCached(2));
  EXPECT_FALSE(manager->ProcessNextLoad());
}

TEST_F(ResourceManagerTest, ADroppedScreenIsReadAnewAndTheOneShownStaysUntilItIsLeft) {
  ScreenSpec s;
  s.items = {Item(2)};
  env.WriteScreen(1, Fixtures::BuildScreenFile(s));
  WriteScreen(2, 4);
  WriteScreen(3, 1);
  env.WritePrefetch(Fixtures::BuildPrefetchFile({{1, {{2, 255, 5}}}}));
  Start();
  Change(1);
  // Half of screen 2 read in the background: dropped with the read.
  for (int pass = 0; pass < 4; ++pass) ASSERT_TRUE(manager->ProcessNextLoad());
  // Two containers are alive here: screen 1 and the half-read screen 2. The drop deletes the
  // second at once and also takes it out of the queue.
  const int alive = env.maker.alive;
  manager->DropScreen(2);
  EXPECT_EQ(alive - 1, env.maker.alive);
  EXPECT_TRUE(manager->GetQueuedScreens().empty());
  const int made = env.maker.made;
  bool fromCache = true;
  TestContainer* second = Get(2, &fromCache);
  ASSERT_NE(nullptr, second);
  EXPECT_FALSE(fromCache);
  EXPECT_EQ(made + 1, env.maker.made);
  EXPECT_EQ(4u, second->controls.size());

  // The screen shown leaves the cache but lives while it is shown.
  manager->DropScreen(1);
  EXPECT_FALSE(manager->IsCached(1));
  manager->FlushCaches();
  // Still two, screens 1 and 2: a flush does not delete host.current, even when the cache no
  // longer holds it.
  EXPECT_EQ(alive, env.maker.alive);
  // Moving host.current to screen 3 takes that protection from screen 1. Alive goes from 2 to 3
  // with the load and back to 2 with the flush.
  host.current = Get(3);
  manager->FlushCaches();
  EXPECT_EQ(alive, env.maker.alive);  // screen 3 came, screen 1 went
  const int before = env.maker.made;
  ASSERT_NE(nullptr, Get(1, &fromCache));
  EXPECT_FALSE(fromCache);
  EXPECT_EQ(before + 1, env.maker.made);
}

TEST_F(ResourceManagerTest, AForcedLoadWritesItsTimingPair) {
  std::vector<std::string> lines;
  kq::Logger::OutputPolicy::Dynamic::SetSink([&lines](const std::string& line) { lines.push_back(line); });
  const auto level = KPN::Utility::LogLine::GetReportingLevel();
  KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Test);
  WriteScreen(7, 1);
  Start();
  ASSERT_NE(nullptr, Get(7));
  KPN::Utility::LogLine::SetReportingLevel(level);
  // The sink writes into lines by reference, so the output is closed before lines goes out of
  // scope.
  kq::Logger::OutputPolicy::Dynamic::Close();
  std::vector<std::string> timing;
  for (const std::string& line : lines)
    if (line.find("ScreenLoad_") != std::string::npos) timing.push_back(line);
  ASSERT_EQ(2u, timing.size());
  EXPECT_NE(std::string::npos, timing[0].find("[MTSTART]: ScreenLoad_ForceLoadScreenNow_7_screen7\n"));
  EXPECT_NE(std::string::npos, timing[1].find("[MTSTOP]: ScreenLoad_ForceLoadScreenNow_7_screen7\n"));
}

TEST_F(ResourceManagerTest, CacheLimitZeroCachesAndPrefetchesNothing) {
  WriteScreen(1, 1);
  WriteScreen(2, 1);
  Start(0);
  EXPECT_FALSE(manager->IsPrefetchingOn());
  TestContainer* one = Change(1);
  EXPECT_EQ(0u, manager->CachedScreenCount());
  EXPECT_TRUE(manager->GetQueuedScreens().empty());
  Change(2);
  EXPECT_EQ(2, env.maker.alive);  // screen 1 goes at the next flush
  manager->FlushCaches();
  EXPECT_EQ(1, env.maker.alive);  // the current screen stays
  EXPECT_NE(one, host.current);
  bool fromCache = true;
  Get(1, &fromCache);
  EXPECT_FALSE(fromCache);
}

TEST_F(ResourceManagerTest, CacheLimitDefaultHasNoCountLimit) {
  for (uint16_t id = 1; id <= 60; ++id) WriteScreen(id, 1);
  Start(-1);
  for (uint16_t id = 1; id <= 60; ++id) ASSERT_NE(nullptr, Get(id));
  EXPECT_EQ(60u, manager->CachedScreenCount());
  EXPECT_EQ(50u, manager->GetPrefetchCount());
}

TEST_F(ResourceManagerTest, CacheLimitCountsCachedScreens) {
  for (uint16_t id = 1; id <= 3; ++id) WriteScreen(id, 1);
  Start(2);
  EXPECT_EQ(2u, manager->GetPrefetchCount());
  // The third load goes over the limit of two, so one cached screen is released to make room.
  for (uint16_t id = 1; id <= 3; ++id) ASSERT_NE(nullptr, Get(id));
  EXPECT_EQ(2u, manager->CachedScreenCount());
  EXPECT_EQ(1u, manager->ReleasedCount());
}

TEST_F(ResourceManagerTest, PrefetchPlanOrder) {
  for (uint16_t id = 1; id <= 9; ++id) WriteScreen(id, 1);
  ScreenSpec s;
  s.items = {Item(2)};
  env.WriteScreen(1, Fixtures::BuildScreenFile(s));
  env.WriteScreen(2, Fixtures::BuildScreenFile(s));
  // Screen 2 keeps the previous screen at priority 20 and lists 3 (30), a
  // keyboard (25) and 4 (1); screen 1 lists 5 (12) and 6 (40).
  env.WritePrefetch(Fixtures::BuildPrefetchFile(
      {{1, {{5, 255, 12}, {6, 255, 40}}}, {2, {{0xFFFF, 255, 20}, {3, 255, 30}, {100, 1, 25}, {4, 255, 1}}}}));
  Start();
  // History scores count down from the newest change. With 8, 9, 8, 1, 2 the newest, screen 2,
  // gets 10, screen 1 gets 9, the later 8 gets 8, screen 9 gets 7 and the oldest 8 gets 6. The two
  // scores of screen 8 add up to 14, which lifts it above the other history entries.
  host.history = {8, 9, 8};  // older changes; Change adds 1 and 2
  Change(1);
  // Showing screen 2 carries over the list of screen 1 at half priority, 40 to 20 and 12 to 6. At
  // 20 the kept screen 1 goes ahead of screen 6. Screens 1 and 2 each come up twice in the queue,
  // since their history entries are not merged with their other ones.
  Change(2);
  // Plan: 2 (255), 6 halved (20), 3 (30), keyboard (25), 1 kept (20),
  // history 2 (10), 1 (9), 8 (8 + 6), 9 (7), 4 (1), 5 halved (6).
  EXPECT_EQ((std::vector<uint16_t>{2, 3, 1, 6, 8, 2, 1, 9, 5, 4}), manager->GetQueuedScreens());
  // The plan keeps the keyboard, so that the cache keeps it too.
  EXPECT_EQ(11u, manager->GetPlan().size());
}

TEST_F(ResourceManagerTest, WatchdogSoftAndHardLevelsAndRecovery) {
  for (uint16_t id = 1; id <= 4; ++id) WriteScreen(id, 1);
  env.minimumFree = 0x400000;
  Start();
  ASSERT_NE(nullptr, Get(1));
  ASSERT_NE(nullptr, Get(2));
  // Below the soft threshold: prefetching shrinks to what is cached.
  memory = env.minimumFree + 0x80000;
  // The watchdog looks before the load: two screens are cached at that time, which becomes the
  // prefetch count, and screen 3 is then still cached as the third.
  ASSERT_NE(nullptr, Get(3));
  EXPECT_EQ(1, manager->GetWatchdogLevel());
  EXPECT_EQ(2u, manager->GetPrefetchCount());
  EXPECT_TRUE(manager->IsCachingAllowed());
  EXPECT_EQ(3u, manager->CachedScreenCount());
  // Below the hard threshold: caching stops and the cached screens go.
  memory = env.minimumFree - 1;
  host.current = nullptr;
  TestContainer* four = Get(4);
  ASSERT_NE(nullptr, four);
  EXPECT_FALSE(manager->IsCachingAllowed());
  EXPECT_FALSE(manager->IsPrefetchingOn());
  EXPECT_EQ(0u, manager->CachedScreenCount());
  EXPECT_EQ(1, env.maker.alive);  // only the screen just loaded
  // Memory returns: caching and prefetching resume with 50.
  memory = uint64_t(1) << 30;
  host.current = four;
  manager->FlushCaches();
  ASSERT_NE(nullptr, Get(1));
  EXPECT_TRUE(manager->IsCachingAllowed());
  EXPECT_TRUE(manager->IsPrefetchingOn());
  EXPECT_EQ(50u, manager->GetPrefetchCount());
  EXPECT_EQ(0, manager->GetWatchdogLevel());
}

TEST_F(ResourceManagerTest, TooLittleMemorySkipsBackgroundLoads) {
  ScreenSpec s;
  s.items = {Item(2)};
  env.WriteScreen(1, Fixtures::BuildScreenFile(s));
  WriteScreen(2, 1);
  env.WritePrefetch(Fixtures::BuildPrefetchFile({{1, {{2, 255, 5}}}}));
  Start();
  Change(1);
  // Set after the queue is filled. Free memory equal to the minimum already counts as too little.
  memory = env.minimumFree;
  // Three passes return true: two for the cached screen 1 and one that skips screen 2. The bound
  // of ten ends the loop if the queue never runs dry.
  int passes = 0;
  while (manager->ProcessNextLoad() && passes < 10) ++passes;
  EXPECT_EQ(3, passes);
  EXPECT_FALSE(manager->IsCached(2));
  EXPECT_EQ(1, env.maker.made);
}

TEST_F(ResourceManagerTest, BrokenScreenFilesFailTheirScreenAndLoadingGoesOn) {
  using Fixtures::ScreenBreak;
  const ScreenBreak breaks[] = {ScreenBreak::ShortRecord, ScreenBreak::ItemCountTooLarge,
                                ScreenBreak::ValueTextCountTooLarge, ScreenBreak::ItemOffsetBeyondFile,
                                ScreenBreak::FirstItemTruncated};
  CatchMessages messages;
  ScreenSpec s;
  s.kind = 5;
  s.valueTexts = {{1, {{1, 0, 0}}}};
  s.items = {Item(2), Item(2)};
  uint16_t id = 10;
  // Ids 10 to 14 take the five breaks; 15 gets an item type without a creator and 16 one whose
  // creator throws, each after two good items.
  for (ScreenBreak how : breaks) env.WriteScreen(id++, Fixtures::BreakScreen(Fixtures::BuildScreenFile(s), how));
  s.items.push_back(Item(1026));
  env.WriteScreen(id++, Fixtures::BuildScreenFile(s));
  s.items.back() = Item(999);  // a creator that throws
  env.WriteScreen(id++, Fixtures::BuildScreenFile(s));
  WriteScreen(1, 2);
  Start();
  std::size_t expected = 0;
  for (uint16_t broken = 10; broken < id; ++broken) {
    EXPECT_EQ(nullptr, Get(broken)) << broken;
    // One message per failed load, no more: after the seven broken files the count is 7, and the
    // missing file 99 makes it 8.
    ASSERT_EQ(++expected, messages.Texts().size());
    EXPECT_EQ("Can't find or read from file '" + env.GetScreenFilePath(broken) + "' !", messages.Texts().back());
  }
  EXPECT_EQ(nullptr, Get(99));  // no file at all
  EXPECT_EQ(expected + 1, messages.Texts().size());
  EXPECT_EQ(0, env.maker.alive);  // the half-built screens were deleted
  EXPECT_NE(nullptr, Get(1));
}

TEST_F(ResourceManagerTest, ACreatorErrorInABackgroundLoadResetsTheLoader) {
  CatchMessages messages;
  ScreenSpec s;
  s.items = {Item(2)};
  env.WriteScreen(1, Fixtures::BuildScreenFile(s));
  WriteScreen(2, 2, 999);
  WriteScreen(3, 1);
  env.WritePrefetch(Fixtures::BuildPrefetchFile({{1, {{2, 255, 5}, {3, 255, 4}}}}));
  Start();
  Change(1);
  // A pass that fails still returns true, so the caller keeps going and reaches screen 3 in the
  // next one.
  for (int pass = 0; pass < 3; ++pass) EXPECT_TRUE(manager->ProcessNextLoad());  // 1, 1, then 2 fails
  EXPECT_EQ(1u, messages.Texts().size());
  EXPECT_TRUE(manager->ProcessNextLoad());  // screen 3
  EXPECT_TRUE(manager->IsCached(3));
  EXPECT_FALSE(manager->IsCached(2));
  EXPECT_EQ(2, env.maker.alive);
}

TEST_F(ResourceManagerTest, ScreensWithAParentAreSubScreensReadNowAndNeverCached) {
  CatchMessages messages;
  ScreenSpec s;
  s.items = {Item(2), Item(2)};
  s.kind = 34;
  env.WriteScreen(30, Fixtures::BuildScreenFile(s));
  s.kind = 0;
  env.WriteScreen(31, Fixtures::BuildScreenFile(s));
  s.kind = 33;
  env.WriteScreen(32, Fixtures::BuildScreenFile(s));
  Start();
  CGUICompositeObject parent(nullptr, 0, 0, 0, 0);

  auto* sub = static_cast<TestContainer*>(manager->LoadScreenWithParent(30, &parent));
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ(2u, sub->controls.size());
  EXPECT_EQ(1u, parent.GetNumberOfChildren());
  EXPECT_FALSE(manager->IsCached(30));
  // An ordinary screen is no sub-screen.
  EXPECT_EQ(nullptr, manager->LoadScreenWithParent(31, &parent));
  // A wrong kind is reported with the same message as an unreadable file, and parent gains no
  // child from it: the help screen below is the second.
  ASSERT_EQ(1u, messages.Texts().size());
  EXPECT_EQ("Can't find or read from file '" + env.GetScreenFilePath(31) + "' !", messages.Texts().back());
  // The help screen is read by its own kind.
  auto* help = static_cast<TestContainer*>(manager->LoadScreenWithParent(32, &parent, 33));
  ASSERT_NE(nullptr, help);
  EXPECT_EQ(2u, parent.GetNumberOfChildren());
  // The manager does not cache these screens, so the test deletes them. Each is taken out of
  // parent first, or parent would be left with a pointer to a deleted composite.
  for (TestContainer* screen : {sub, help}) {
    parent.RemoveObject(screen->GetComposite());
    delete screen;
  }
}

TEST_F(ResourceManagerTest, HardLowMemoryShrinksTheImageCacheAndRecoveryGivesItBack) {
  for (uint16_t id = 1; id <= 3; ++id) WriteScreen(id, 1);
  env.minimumFree = 0x400000;
  Start();
  Resource::ImageCacheEnvironment images;
  // 100 by 100 pixels at four bytes each. The capacities below are counted in such screens, so 80
  // of them are 3,200,000 bytes.
  images.displayWidth = 100, images.displayHeight = 100;  // 40,000 bytes a screen
  images.prefetchDisabled = true;
  memory = env.minimumFree + 0x100000 + 200 * 40000 + 1;  // more than 200 screens above the reserve
  manager->SetupImages(images);
  ASSERT_NE(CGUIImageCache::GetInstance(), nullptr);
  EXPECT_EQ(manager->ImageCacheCapacity(), 80u * 40000);
  ASSERT_NE(nullptr, Get(1));
  // Hard low memory (the cache's room counts as taken): 2 MB are left to it.
  memory = env.minimumFree + 0x80000;
  ASSERT_NE(nullptr, Get(2));
  memory = env.minimumFree - 1;
  host.current = nullptr;
  ASSERT_NE(nullptr, Get(3));
  EXPECT_EQ(manager->ImageCacheCapacity(), Resource::ImageCache::kShrunkSize);
  EXPECT_FALSE(manager->GetImageCache()->IsActive());
  memory = uint64_t(1) << 30;
  manager->FlushCaches();
  ASSERT_NE(nullptr, Get(1));
  EXPECT_EQ(manager->ImageCacheCapacity(), 80u * 40000);
  EXPECT_TRUE(manager->GetImageCache()->IsActive());
  // The image cache is one instance for the process. The manager goes first, then the instance, so
  // that later tests start without one.
  manager.reset();
  CGUIImageCache::DeleteInstance();
}

// The kit opens image files with the standard streams: a runtime path (the
// image control's own file lies in "\Temp" on the device) registers under
// its Linux name, a Linux path as it is.
TEST_F(ResourceManagerTest, ImageFilesRegisterUnderTheirLinuxNames) {
  char folder[] = "/tmp/kaveno-images-XXXXXX";
  ASSERT_NE(nullptr, ::mkdtemp(folder));
  const std::string root = std::string(folder) + "/root";
  ASSERT_EQ(0, ::mkdir(root.c_str(), 0700));
  // Created as Temp, so the case below that spells it in capitals shows that folder names are
  // matched without regard to case.
  ASSERT_EQ(0, ::mkdir((root + "/Temp").c_str(), 0700));
  const char* before = std::getenv("KAVENO_DEVICE_ROOT");
  // Copied because setenv may invalidate the text getenv returned; before is used afterwards only
  // to tell a set variable from an unset one.
  const std::string kept = before ? before : "";
  ::setenv("KAVENO_DEVICE_ROOT", root.c_str(), 1);
  Start();
  CGUIResourceManager& kit = CGUIResourceManager::Instance();
  struct Case {
    std::string path, native;
    bool cached;
  } cases[] = {
      {"\\Temp\\~$KdxImage7.TMP", root + "/Temp/~$KdxImage7.TMP", false},
      {"\\TEMP\\picture.png", root + "/Temp/picture.png", true},
      {std::string(folder) + "/own.png", std::string(folder) + "/own.png", false},
  };
  for (const Case& c : cases) {
    const ImageResource_t id = c.cached ? manager->RegisterCachedImageFile(c.path) : manager->RegisterImageFile(c.path);
    EXPECT_EQ(c.native, kit.GetImagePath(id).ToUTF8()) << c.path;
  }
  kit.Reset();
  if (before)
    ::setenv("KAVENO_DEVICE_ROOT", kept.c_str(), 1);
  else
    ::unsetenv("KAVENO_DEVICE_ROOT");
  (void)std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}
