#include "CommFixture.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/logger/Logger.h"

using namespace commtest;

namespace {

class Manager : public CommFixture {};

const char* const kTwo =
    "[Communication0]\nName=PLC1\nTypeId=0x00020304\nLifeTimeCycle=7\n"
    "StartupErrorDisableTime=30\nDateTimeEnabled=1\nDateTimeElements=2\n"
    "[Communication1]\nName=PLC2\nAddressMode=numeric\n";

}  // namespace

TEST_F(Manager, CreatesCommunicationsFromCommIniInIndexOrder) {
  WriteIni(kTwo);
  EXPECT_EQ(0, Create(0));
  EXPECT_EQ(1, Create(1));
  EXPECT_EQ(2u, kq::Manager::Instance().GetNumCommunications());
  EXPECT_FALSE(kq::Manager::Instance().GetCommunication(0).IsEmpty());
  EXPECT_TRUE(kq::Manager::Instance().GetCommunication(2).IsEmpty());
  EXPECT_TRUE(kq::Manager::Instance().GetCommunication(-1).IsEmpty());

  KQL::Plexbuild plexbuild;
  plexbuild.Open(dir + "/comm.ini");
  EXPECT_EQ("7", plexbuild.GetParameters(0).lifeTimeCycle);
  EXPECT_EQ("30", plexbuild.GetParameters(0).Field(16));
  EXPECT_EQ("2", plexbuild.GetParameters(0).Field(7));
  EXPECT_EQ("3", plexbuild.GetParameters(0).Field(8));
  EXPECT_EQ("4", plexbuild.GetParameters(0).Field(9));
  EXPECT_EQ(0x00020304u, plexbuild.GetCommTypeID(0));
  EXPECT_EQ(1, plexbuild.GetDateTimeCreator(0).enabled);
  EXPECT_EQ(2u, plexbuild.GetDateTimeCreator(0).elementCount);
  EXPECT_EQ(0, plexbuild.GetDateTimeCreator(1).enabled);
  EXPECT_FALSE(plexbuild.GetCreator(0)->UsesNumericAddresses());
  EXPECT_TRUE(plexbuild.GetCreator(1)->UsesNumericAddresses());
}

TEST_F(Manager, DriverLibraryFailuresThrowWithClearTexts) {
  KQL::Plexbuild plexbuild;
  EXPECT_THROW(plexbuild.GetCreator(0), KQL::Exception);
  try {
    plexbuild.Open(dir + "/absent.ini");
    FAIL();
  } catch (const KQL::Exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("absent.ini"));
  }
  WriteIni(kTwo);
  plexbuild.Open(dir);
  try {
    plexbuild.GetCreator(5);
    FAIL();
  } catch (const KQL::Exception& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("[Communication5]"));
  }
  EXPECT_THROW(plexbuild.GetParameters(5), KQL::Exception);
  EXPECT_THROW(plexbuild.GetDateTimeCreator(5), KQL::Exception);
}

TEST_F(Manager, BadConversionNamesTheText) {
  EXPECT_EQ(-30, KQL::ToInt32("-30"));
  EXPECT_EQ(30, KQL::ToInt32("+30"));
  for (const char* bad : {"x", "", "+", "3x", "2147483648", "99999999999"}) {
    try {
      KQL::ToInt32(bad);
      FAIL() << bad;
    } catch (const KQL::BadConversion& e) {
      EXPECT_EQ(std::string("Conversion of '") + bad + "' to numeric type failed", e.what());
    }
  }
  EXPECT_EQ(-2147483647 - 1, KQL::ToInt32("-2147483648"));
}

TEST_F(Manager, RefusedCreationGivesTheLargestIntAndAMessage) {
  WriteIni(
      "[Communication0]\nRefuseCreation=1\nRefuseText=PLC says no\n[Communication1]\nDriver=Nonesuch\n"
      "[Communication2]\nName=ok\n");
  EXPECT_EQ(0x7FFFFFFF, Create(0));
  auto message = kq::Manager::Instance().GetLastErrorMessage(true);
  ASSERT_TRUE(message);
  EXPECT_EQ("PLC says no", message->GetMessageW());
  EXPECT_FALSE(kq::Manager::Instance().GetLastErrorMessage(true));
  EXPECT_EQ(0x7FFFFFFF, Create(1));
  EXPECT_EQ("Driver 'Nonesuch' is not available", kq::Manager::Instance().GetLastErrorMessage(true)->GetMessageW());
  // Later communications keep their index as their number.
  EXPECT_EQ(2, Create(2));
  EXPECT_TRUE(kq::Manager::Instance().GetCommunication(0).IsEmpty());
  EXPECT_EQ(3u, kq::Manager::Instance().GetNumCommunications());
}

TEST_F(Manager, EmptyProxyAnswersFalseEverywhere) {
  kq::CommunicationProxy empty;
  DataModel::Data<int> data;
  kq::Core::DataList list{&data};
  bool called = false;
  auto done = [&](bool) { called = true; };
  EXPECT_FALSE(empty.PriorityReadSync(list));
  EXPECT_FALSE(empty.PriorityWriteSync(list));
  EXPECT_FALSE(empty.PriorityReadAsync(list, done));
  EXPECT_FALSE(empty.PriorityWriteAsync(list, done));
  EXPECT_FALSE(empty.Execute(kq::Core::Command::PrepareTestCommand()));
  EXPECT_FALSE(empty.Subscribe(list, kq::Core::DataList(), done));
  EXPECT_FALSE(CommFixture::Register(empty, data, "x"));
  EXPECT_FALSE(empty.isCommunicationEnabled());
  empty.RegistrationFinished();
  EXPECT_FALSE(called);
  EXPECT_TRUE(kq::CommunicationProxyWeak(empty).Lock().IsEmpty());
}

TEST_F(Manager, DestroyStopsEverythingAndTheManagerLoadsAgain) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nName=a\nBlockRead.slow=300\n");
  kq::CommunicationProxyWeak weak(proxy);
  DataModel::Data<int> slow, fast;
  ASSERT_TRUE(Register(proxy, slow, "slow"));
  ASSERT_TRUE(Register(proxy, fast, "fast"));
  std::atomic<int> calls{0}, successes{0};
  auto done = [&](bool ok) {
    ++calls;
    successes += ok;
  };
  ASSERT_TRUE(proxy.PriorityReadAsync({&slow}, done));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(proxy.PriorityReadAsync({&fast}, done));
  kq::Manager::Destroy();
  // Every accepted request completed exactly once, none after Destroy.
  EXPECT_EQ(6, calls.load());
  int after = calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(after, calls.load());
  EXPECT_TRUE(weak.Lock().IsEmpty());
  EXPECT_FALSE(proxy.PriorityReadSync({&fast}));
  EXPECT_FALSE(proxy.PriorityReadAsync({&fast}, done));
  EXPECT_EQ(0u, kq::Manager::Instance().GetNumCommunications());

  kq::CommunicationProxy again = Load("[Communication0]\nName=b\nValue.fast=12\n");
  DataModel::Data<int> fresh;
  ASSERT_TRUE(Register(again, fresh, "fast"));
  EXPECT_TRUE(again.PriorityReadSync({&fresh}));
  EXPECT_EQ(12, fresh.GetValue());
}

TEST_F(Manager, ObserversCanBeUnregistered) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nMissing=gone\n");
  DataModel::Data<int> data;
  ASSERT_TRUE(Register(proxy, data, "gone"));
  EXPECT_FALSE(proxy.PriorityReadSync({&data}));
  EXPECT_EQ(1u, errors->Count());
  kq::Manager::Instance().UnregisterErrorObserver(errors);
  EXPECT_FALSE(proxy.PriorityReadSync({&data}));
  auto other = boost::make_shared<ErrorLog>();
  kq::Manager::Instance().RegisterErrorObserver(other);
  kq::Manager::Instance().UnregisterAllErrorObservers();
  EXPECT_FALSE(proxy.PriorityReadSync({&data}));
  EXPECT_EQ(1u, errors->Count());
  EXPECT_EQ(0u, other->Count());
}

TEST_F(Manager, ErrorsAreLoggedOnTheCommunicationChannel) {
  std::mutex mutex;
  std::vector<std::string> lines;
  kq::Logger::OutputPolicy::Dynamic::SetSink([&](const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(line);
  });
  kq::Logger::Filter::AddWhiteListFilter("Communication");
  kq::CommunicationProxy proxy = Load("[Communication0]\nMissing=gone\n");
  DataModel::Data<int> data;
  ASSERT_TRUE(Register(proxy, data, "gone"));
  EXPECT_FALSE(proxy.PriorityReadSync({&data}));
  kq::Logger::OutputPolicy::Dynamic::Close();
  kq::Logger::Filter::ClearWhiteListFilters();
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("[Communication]: error kind 4: Communication '0': address 'gone'"))
      << lines[0];
}
