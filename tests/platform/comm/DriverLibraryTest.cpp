/*
 * Checks the way from comm.ini to a working communication of the simulated PLC, and the addresses
 * used on it. Plexbuild opens the fixture's directory and gives a creator per section index; the
 * creator turns settings and addresses into property bags, from which the manager makes
 * communications and tags are registered. Further tests follow the special tags through reads,
 * errors and switching off, and check who owns the text of a symbolic address, which needs no
 * manager.
 */
#include "CommFixture.h"

#include "platform/comm/KQL/Creator.h"
#include "platform/comm/kq/Core/Command/Commands.h"

#include <memory>

using namespace commtest;

TEST_F(CommFixture, CreatorsMakeAddressBagsThatTheSimulatedPlcUnderstands) {
  WriteIni(
      "[Communication0]\nAddressMode=numeric\nValue.2:1.2.3.4:DB1=77\n"
      "[Communication1]\nValue.Motor.Speed[3]=9\n");
  KQL::Plexbuild plexbuild;
  plexbuild.Open(dir);
  auto numeric = plexbuild.GetCreator(0);
  ASSERT_TRUE(numeric->UsesNumericAddresses());
  KQL::KvpPlcAddressNumeric address;
  address.numbers[0] = 1;
  address.numbers[1] = 2;
  address.numbers[2] = 3;
  address.numbers[3] = 4;
  address.area = 2;
  address.name = "DB1";
  auto numericBag = numeric->CreateNumericAddressProperties(address);
  auto symbolic = plexbuild.GetCreator(1);
  // Empty parts are left out of the symbol, without a doubled dot, and the index is kept apart
  // from it as the text "3".
  auto symbolicBag = symbolic->CreateSymbolicAddressProperties(KQL::KvpPlcAddressSymbolic("Motor", "", "Speed", "", 3));
  EXPECT_EQ("Motor.Speed", symbolicBag->Get("Symbol"));
  EXPECT_EQ("3", symbolicBag->Get("Index"));
  // Without an index the bag has no "Index" entry at all, rather than one holding a marker value.
  EXPECT_EQ(
      nullptr,
      symbolic->CreateSymbolicAddressProperties(KQL::KvpPlcAddressSymbolic("x", KQL::KvpPlcAddressSymbolic::NoIndex))
          ->Find("Index"));

  kq::Manager::Instance().RegisterErrorObserver(errors);
  ASSERT_EQ(0, Create(0));
  ASSERT_EQ(1, Create(1));
  DataModel::Data<int> n, m;
  kq::CommunicationProxy first = kq::Manager::Instance().GetCommunication(0);
  kq::CommunicationProxy second = kq::Manager::Instance().GetCommunication(1);
  ASSERT_TRUE(first.RegisterTag(kq::Core::Tag::SimpleTag(&n, numericBag, 5, 10)));
  ASSERT_TRUE(second.RegisterTag(kq::Core::Tag::SimpleTag(&m, symbolicBag, 5, 10)));
  EXPECT_TRUE(first.PriorityReadSync({&n}));
  EXPECT_TRUE(second.PriorityReadSync({&m}));
  EXPECT_EQ(77, n.GetValue());
  EXPECT_EQ(9, m.GetValue());
}

TEST_F(CommFixture, CommunicationPropertiesCarryTheSectionAndTheIndex) {
  // Only section 3 exists, so the index is the number in the section's name and not a position in
  // the file.
  WriteIni("[Communication3]\nName=X\nSomeDriverSetting=abc\n");
  KQL::Plexbuild plexbuild;
  plexbuild.Open(dir);
  auto creator = plexbuild.GetCreator(3);
  creator->SetDataDirectory("/data");
  auto bag = creator->CreateCommunicationProperties(plexbuild.GetParameters(3));
  ASSERT_TRUE(bag->Find<std::string>("SomeDriverSetting"));
  EXPECT_EQ("abc", *bag->Find<std::string>("SomeDriverSetting"));
  // The section names no library, so this value is filled in by the creator.
  EXPECT_EQ("Simulated", *bag->Find<std::string>("LibraryPath"));
  EXPECT_EQ(3u, *bag->Find<unsigned>("Index"));
  EXPECT_EQ("/data", *bag->Find<std::string>("DataDirectory"));
  EXPECT_EQ(nullptr, bag->Find<int>("Index"));  // values keep their exact type
  // Numbers that do not parse keep their defaults.
  kq::CommunicationPropertyBag odd;
  odd.Set("UpdateCycle", std::string("fast"));
  // "0" is a number, yet the timeout below is still 5000, so zero is not accepted here. TypeId is
  // read with its 0x prefix.
  odd.Set("SyncTimeout", std::string("0"));
  odd.Set("TypeId", std::string("0x000E0001"));
  kq::Simulation::Settings settings = kq::Simulation::Settings::FromBag(odd);
  EXPECT_EQ(100u, settings.updateCycleMs);
  EXPECT_EQ(5000u, settings.syncTimeoutMs);
  EXPECT_EQ(0x000E0001u, settings.kind);
}

TEST_F(CommFixture, SpecialTagsFollowTheCommunicationsState) {
  // Missing=gone makes reads of the symbol "gone" fail, which gives the error count something to
  // count.
  kq::CommunicationProxy proxy = Load("[Communication0]\nMissing=gone\nValue.clock=1700000000\n");
  DataModel::Data<bool> status(false), connected(false);
  DataModel::Data<unsigned int> errorCount(0), clock(0);
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::Special::CommunicationStatusTag(&status)));
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::Special::ConnectionStateTag(&connected)));
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::Special::ErrorCountTag(&errorCount)));
  kq::TagAddressBag clockAddress;
  clockAddress.Set("Symbol", "clock");
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::Special::DateTimeTag(&clock, clockAddress)));
  proxy.RegistrationFinished();
  // The state tags are updated in the background, so the test waits for them instead of checking
  // at once.
  EXPECT_TRUE(WaitUntil([&] { return status.GetValue() && connected.GetValue(); }));
  EXPECT_TRUE(proxy.PriorityReadSync({&clock}));
  EXPECT_EQ(1700000000u, clock.GetValue());

  DataModel::Data<int> gone;
  ASSERT_TRUE(Register(proxy, gone, "gone"));
  EXPECT_FALSE(proxy.PriorityReadSync({&gone}));
  EXPECT_FALSE(proxy.PriorityReadSync({&gone}));
  // Each failed read counts, the repeated one too. The check does not wait, so the count must be
  // up to date when the read returns.
  EXPECT_EQ(2u, errorCount.GetValue());

  ASSERT_TRUE(proxy.Execute(kq::Core::Command::CommunicationOff()));
  EXPECT_TRUE(WaitUntil([&] { return !status.GetValue(); }));
  // Stops the communication while the tags declared above still exist; TearDown would come only
  // after they are gone.
  kq::Manager::Destroy();
}

// The name of a symbolic address is its non-empty parts joined with ".",
// whichever of them are given; a name of one part is the caller's text
// itself, a joined one the address's own, and a copy of either keeps it
// after the original and its texts are gone.
TEST(SymbolicAddress, TheNameIsItsPartsJoinedAndACopyKeepsIt) {
  const struct {
    const char* parts[4];
    const char* name;
  } cases[] = {
      {{"", "", "", ""}, ""},
      {{"Motor", "", "", ""}, "Motor"},
      {{"", "", "", "Speed"}, "Speed"},
      {{"", "Motor", "", "Speed"}, "Motor.Speed"},
      {{"Line", "Motor", "Drive", "a name longer than a short string holds"},
       "Line.Motor.Drive.a name longer than a short string holds"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<KQL::KvpPlcAddressSymbolic> copy;
    {
      // Lives in the inner block, so the caller's texts and the original address are both gone
      // when the copy is checked after it.
      std::string texts[4];
      for (int i = 0; i < 4; ++i) texts[i] = c.parts[i];
      const KQL::KvpPlcAddressSymbolic address(texts[0], texts[1], texts[2], texts[3], 7);
      EXPECT_EQ(c.name, address.GetName());
      copy.reset(new KQL::KvpPlcAddressSymbolic(address));
      // The one part seen stays the caller's: it must outlive the
      // address, and does here while the copy is checked.
      EXPECT_EQ(c.name, copy->GetName());
    }
    // Only a joined name contains a dot and belongs to the address. A one-part name refers to the
    // caller's text, which no longer exists here, so it must not be read.
    if (std::string(c.name).find('.') != std::string::npos) {
      EXPECT_EQ(c.name, copy->GetName());
    }
    EXPECT_EQ(7, copy->GetIndex());
  }
  // The name given whole, short and long, is the address's own as well.
  for (const std::string name : {"x", "a symbol longer than a short string holds"}) {
    std::unique_ptr<KQL::KvpPlcAddressSymbolic> copy;
    {
      // The string passed is a temporary that ends with this statement, so the address has to keep
      // the text itself.
      const KQL::KvpPlcAddressSymbolic address(std::string(name), KQL::KvpPlcAddressSymbolic::NoIndex);
      copy.reset(new KQL::KvpPlcAddressSymbolic(address));
    }
    EXPECT_EQ(name, copy->GetName());
    EXPECT_FALSE(copy->HasIndex());
  }
}
