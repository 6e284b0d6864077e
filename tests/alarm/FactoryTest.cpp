/*
 * Tests how the alarm factories set up their services: which memory areas appear on the device,
 * which service type comes out and how settings are drawn from a facade. Each device test first
 * creates a DeviceDir, so that the areas land as files in its nvram folder, where the helpers
 * count or compare them. The facade test needs no device and uses a fake whose answers are easy to
 * recognise.
 */
#include "AlarmTestSupport.h"

#include "alarm/AlarmFactory.h"
#include "alarm/Exception.h"
#include "alarm/FacadeSettings.h"
#include "alarm/KdxFlash.h"
#include "alarm/MemoryGuids.h"
#include "alarm/ServiceKDX.h"
#include "alarm/ServiceKVB.h"
#include "rpc/Module.h"

#include "project/format/ConversionTable.h"
#include "project/format/TagDisplayFormatMap.h"

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

// The tag stores live on the test's stack, so the shared_ptr handed to the settings must not
// delete them. For the same reason a store must outlive the services that use it.
struct NoDelete {
  void operator()(ValueStoreAbs*) const {}
};

std::size_t AreaFiles(const std::string& device) {
  const boost::filesystem::path folder = boost::filesystem::path(device) / "nvram";
  // The folder need not exist on a fresh device; that counts as no files instead of making the
  // iterator throw.
  if (!boost::filesystem::is_directory(folder)) return 0;
  return static_cast<std::size_t>(
      std::distance(boost::filesystem::directory_iterator(folder), boost::filesystem::directory_iterator()));
}

// Every area file's name and bytes.
std::map<std::string, std::string> AreaContents(const std::string& device) {
  std::map<std::string, std::string> contents;
  const boost::filesystem::path folder = boost::filesystem::path(device) / "nvram";
  if (!boost::filesystem::is_directory(folder)) return contents;
  // The default-constructed iterator is the end marker.
  for (boost::filesystem::directory_iterator it(folder), end; it != end; ++it) {
    std::ifstream in(it->path().string(), std::ios::binary);
    contents[it->path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return contents;
}

// Keeps each notification as plain ints, so a parameter of 0xFFFFFFFF shows up as -1.
struct RecordingEvents {
  std::vector<std::array<int, 3>> fired;
  bool Notify(bool immediate, std::uint8_t kind, std::uint32_t parameter) {
    fired.push_back({int(immediate), int(kind), int(parameter)});
    return true;
  }
};

// Stands in for the facade MakeFactorySettings reads. Only type code 1 and system value id 130
// give an answer, so a lookup with another code or id shows up as a wrong count, a wrong base id
// or an exception. The two switches take away the history-full tag and the event manager.
struct FakeFacade {
  NumericValue<bool> full{false};
  NumericValue<bool> pending{false};
  TagDisplayFormatMap formats;
  ConversionTable conversions;
  RecordingEvents events;
  bool hasFull = true;
  bool hasEvents = true;
  std::uint32_t GetTagCountOfType(std::uint8_t code) const { return code == 1 ? 3 : 0; }
  std::uint32_t GetFirstTagIdOfType(std::uint8_t code) const { return code == 1 ? 77 : 0; }
  Value* FindSystemValue(std::uint32_t id) { return id == 130 && hasFull ? &full : nullptr; }
  std::uint32_t GetAlarmHistorySize() const { return 250; }
  bool GetAlarmHistoryReset() const { return true; }
  const TagDisplayFormatMap& GetTagDisplayFormats() const { return formats; }
  const ConversionTable* GetConversionTable() const { return &conversions; }
  RecordingEvents* GetEventManager() { return hasEvents ? &events : nullptr; }
  bool GetAcknowledgeWhileActive() const { return true; }
  // The accessor is const but has to return a mutable Value, hence the cast.
  Value* GetAlarmPendingValue() const { return const_cast<NumericValue<bool>*>(&pending); }
  std::string& GetTagDisplayName(std::string& out, const Value* value) const {
    // Only the pending tag has a name, which shows that the settings pass the asked value through.
    out = value == &pending ? "Line.Pending" : "";
    return out;
  }
};

}  // namespace

TEST(AlarmFactory, RuntimeFindsOrCreatesItsMemoryOnAFreshDevice) {
  AlarmTest::DeviceDir dir;
  AlarmTest::TagStore tags(2);
  Alarm::FactorySettings settings;
  settings.alarmCount = 2;
  settings.alarmBaseId = AlarmTest::TagStore::Base;
  settings.values = boost::shared_ptr<ValueStoreAbs>(&tags, NoDelete());
  Alarm::FactoryKDX factory;
  factory.SetSettings(settings);
  boost::shared_ptr<Alarm::ServiceAbs> service = factory.CreateService();
  ASSERT_TRUE(service);
  EXPECT_TRUE(boost::dynamic_pointer_cast<Alarm::ServiceKDX>(service));
  EXPECT_EQ(AreaFiles(dir.Path()), 9u);  // five journal areas, four history areas
  // Released first, so that the next CreateService acts as a restart and not as a second service
  // beside a live one.
  service.reset();
  // A second start opens the same areas.
  ASSERT_TRUE(factory.CreateService());
  // Still nine: had the second start created areas of its own, the count would have grown.
  EXPECT_EQ(AreaFiles(dir.Path()), 9u);
}

// The areas a runtime's first start makes ahead, beside its other work, are
// those its service would have made, byte for byte, and the service finds
// and uses them as on any later start.
TEST(AlarmFactory, AreasMadeAheadOnAFreshDeviceAreThoseTheServiceMakes) {
  AlarmTest::TagStore tags(2);
  Alarm::FactorySettings settings;
  settings.alarmCount = 2;
  settings.alarmBaseId = AlarmTest::TagStore::Base;
  settings.values = boost::shared_ptr<ValueStoreAbs>(&tags, NoDelete());
  // Index 0 holds the files the service made alone, index 1 those of the run with areas made
  // ahead.
  std::map<std::string, std::string> made[2];
  for (int ahead = 0; ahead < 2; ++ahead) {
    // A new directory for each pass; it is removed at the end of the pass, so the second run also
    // starts on an empty device.
    AlarmTest::DeviceDir dir;
    if (ahead) {
      Alarm::FactoryAbs::MakeFreshHistoryAreas();
      // All nine exist before any service does, so the service below can only find them, not make
      // them.
      EXPECT_EQ(AreaFiles(dir.Path()), 9u);
    }
    Alarm::FactoryKDX factory;
    factory.SetSettings(settings);
    boost::shared_ptr<Alarm::ServiceAbs> service = factory.CreateService();
    ASSERT_TRUE(service);
    // The service is gone before the files are read, so both runs are compared at the same point,
    // including anything written on shutdown.
    service.reset();
    made[ahead] = AreaContents(dir.Path());
  }
  EXPECT_EQ(made[0].size(), 9u);
  // Compares names and bytes. EXPECT_TRUE keeps a mismatch from printing the binary contents.
  EXPECT_TRUE(made[0] == made[1]);
}

// A device that holds any area of the journal keeps what it holds: its
// areas are the service's to open, check and complete.
TEST(AlarmFactory, AreasAreMadeAheadOnlyOnADeviceWithoutAJournal) {
  AlarmTest::DeviceDir dir;
  // One journal area from the middle of the list: the presence of a single area is enough, and it
  // need not be the first.
  const HWAPI_Guid guid = Alarm::ParseGuid(Alarm::JournalAreaGuids[3]);
  HwapiMemoryArea* area = nullptr;
  ASSERT_EQ(HWAPI_Success, HWAPI_MemoryCreate(&guid, 2, Alarm::KdxFlash::JournalAreaSize, u"journal", &area));
  HWAPI_MemoryClose(&area);
  const std::map<std::string, std::string> before = AreaContents(dir.Path());
  // Makes sure the area really reached the disk; otherwise the comparison below could match two
  // empty maps.
  ASSERT_EQ(before.size(), 1u);
  Alarm::FactoryAbs::MakeFreshHistoryAreas();
  // Equal maps mean that the existing area is unchanged and also that no other area was added.
  EXPECT_TRUE(AreaContents(dir.Path()) == before);
}

TEST(AlarmFactory, WebProcessNeverTouchesTheFlashStore) {
  AlarmTest::DeviceDir dir;
  AlarmTest::TagStore tags(2);
  Alarm::FactorySettings settings;
  settings.values = boost::shared_ptr<ValueStoreAbs>(&tags, NoDelete());
  // The client gets a null connection, which is enough to create the service but not to fetch a
  // history.
  auto client = boost::make_shared<Q2Q::RpcClient>(boost::shared_ptr<Q2Q::BAsio::detail::IOAbs>());
  boost::shared_ptr<Alarm::ServiceAbs> service = Alarm::FactoryKVB(client).Create(settings);
  ASSERT_TRUE(service);
  EXPECT_TRUE(boost::dynamic_pointer_cast<Alarm::ServiceKVB>(service));
  // The device directory stays empty, as this service leaves the areas to the runtime.
  EXPECT_EQ(AreaFiles(dir.Path()), 0u);
  // No runtime to ask: the start fails with its own error.
  EXPECT_THROW(service->Start(), Alarm::GettingHistoryFailed);
}

TEST(AlarmFactory, SettingsComeFromTheFacade) {
  FakeFacade facade;
  const Alarm::FactorySettings settings = Alarm::MakeFactorySettings(facade);
  EXPECT_EQ(settings.alarmCount, 3u);
  EXPECT_EQ(settings.alarmBaseId, 77u);
  EXPECT_EQ(settings.historySize, 250u);
  EXPECT_TRUE(settings.resetHistory);
  // The settings hold the addresses of the facade's own objects, not copies, so the facade must
  // outlive them.
  EXPECT_EQ(settings.displayFormats, &facade.formats);
  EXPECT_EQ(settings.conversionTable, &facade.conversions);
  EXPECT_TRUE(settings.acknowledgeWhileActive);
  EXPECT_EQ(settings.pendingTag, &facade.pending);
  EXPECT_EQ(settings.historyFullTag, &facade.full);
  // Alarms are logged under their tag's display name.
  ASSERT_TRUE(settings.tagName);
  EXPECT_EQ(settings.tagName(facade.pending), "Line.Pending");
  // Raised system entries reach the event manager queued, without object.
  ASSERT_TRUE(settings.events);
  settings.events(22);
  ASSERT_EQ(facade.events.fired.size(), 1u);
  // Not immediate (0), kind 22, and a parameter with all bits set, which reads as -1.
  EXPECT_EQ(facade.events.fired[0], (std::array<int, 3>{0, 22, -1}));
  // Without an event manager nobody is notified.
  facade.hasEvents = false;
  // The function itself is left empty, so callers must test it before calling.
  EXPECT_FALSE(Alarm::MakeFactorySettings(facade).events);
  facade.hasFull = false;
  // The history-full tag is required, unlike the event manager: without it no settings are made.
  EXPECT_THROW(Alarm::MakeFactorySettings(facade), std::runtime_error);
}
