#include "platform/comm/KQL/Exception.h"
#include "platform/comm/DataModel/Data.h"
#include "platform/comm/kq/CommunicationProxy.h"
#include "platform/comm/kq/Manager.h"
#include "project/tags/PlexbuildAbs.h"
#include "tags/config/CreatorWrapper.h"
#include "tags/config/DeserializationFactoryKVB.h"
#include "tags/config/PlexbuildCommEmulQ2Q.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <ftw.h>

using KPN::DeSer::Tag::CreatorWrapper;
using KPN::DeSer::Tag::PlexbuildAbs;
using KPN::DeSer::Tag::PlexbuildCommEmulQ2Q;
using KPN::DeSer::Tag::PlexbuildKQLWrapper;

namespace {

class RecordingIo : public CommEmulQ2Q::Rpc::IOAbs {
 public:
  bool ReadSync(unsigned comm, const kq::Core::DataList&) override {
    reads.push_back(comm);
    return true;
  }
  bool WriteSync(unsigned, const kq::Core::DataList&) override { return true; }
  bool ReadAsync(unsigned, const kq::Core::DataList&, boost::function<void(bool)>) override { return false; }
  bool WriteAsync(unsigned, const kq::Core::DataList&, boost::function<void(bool)>) override { return false; }
  bool Execute(unsigned, const kq::Core::Command::Abs&) override { return false; }
  std::vector<unsigned> reads;
};

// Counts what reaches the communication's own creator.
class CountingCreator : public KQL::CreatorAbs {
 public:
  boost::shared_ptr<kq::CommunicationPropertyBag> CreateCommunicationProperties(
      const KQL::ConfigFile::CommParameters&) override {
    ++calls;
    return boost::make_shared<kq::CommunicationPropertyBag>();
  }
  boost::shared_ptr<kq::TagAddressBag> CreateSymbolicAddressProperties(const KQL::KvpPlcAddressSymbolic&) override {
    ++calls;
    auto bag = boost::make_shared<kq::TagAddressBag>();
    bag->Set("Symbol", "inner");
    return bag;
  }
  boost::shared_ptr<kq::TagAddressBag> CreateNumericAddressProperties(const KQL::KvpPlcAddressNumeric&) override {
    ++calls;
    auto bag = boost::make_shared<kq::TagAddressBag>();
    bag->Set("Area", "7");
    return bag;
  }
  bool UsesNumericAddresses() const override { return true; }
  std::string GetDriverName() const override { return "InnerDriver"; }
  void SetSerialInterfaceOverride(const std::string&) override { ++calls; }
  void SetBuildCount(unsigned) override { ++calls; }
  void SetDataDirectory(const char*) override { ++calls; }
  void SetProjectDirectory(const char*) override { ++calls; }
  void SetUngracefulCommShutdown(bool) override { ++calls; }
  int calls = 0;
};

class ConfigPlexbuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kaveno-tagconfig-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    dir = pattern;
    std::ofstream(dir + "/comm.ini") << "[Communication0]\nName=Line\nTypeId=131587\nDateTimeEnabled=1\n"
                                        "DateTimeElements=6\nValue.Motor=5\n"
                                        "[Communication2]\nName=Press\nAddressMode=numeric\n";
    io = boost::make_shared<RecordingIo>();
  }
  void TearDown() override {
    kq::Manager::Instance().Destroy();
    ::nftw(
        dir.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 8,
        FTW_DEPTH | FTW_PHYS);
  }

  std::string dir;
  boost::shared_ptr<RecordingIo> io;
};

// Both wrappers answer what the driver settings say, unchanged.
TEST_F(ConfigPlexbuildTest, BothWrappersPassTheSettingsThroughUnchanged) {
  KQL::Plexbuild direct;
  direct.Open(dir);
  PlexbuildKQLWrapper plain;
  PlexbuildCommEmulQ2Q emulated(io);
  for (PlexbuildAbs* wrapper : std::vector<PlexbuildAbs*>{&plain, &emulated}) {
    wrapper->Open(dir);
    for (unsigned index : {0u, 2u}) {
      EXPECT_EQ(direct.GetCommTypeID(index), wrapper->GetCommTypeID(index));
      EXPECT_EQ(direct.GetParameters(index).name, wrapper->GetParameters(index).name);
      EXPECT_EQ(direct.GetParameters(index).settings, wrapper->GetParameters(index).settings);
      EXPECT_EQ(direct.GetDateTimeCreator(index).enabled, wrapper->GetDateTimeCreator(index).enabled);
      EXPECT_EQ(direct.GetDateTimeCreator(index).elementCount, wrapper->GetDateTimeCreator(index).elementCount);
    }
    EXPECT_EQ(131587u, wrapper->GetCommTypeID(0));
    EXPECT_EQ(6u, wrapper->GetDateTimeCreator(0).elementCount);
    // The reference stays valid across later calls.
    const KQL::ConfigFile::CommParameters& first = wrapper->GetParameters(0);
    wrapper->GetParameters(2);
    EXPECT_EQ("Line", first.name);
  }
}

TEST_F(ConfigPlexbuildTest, FailuresOfTheDriverSettingsPassThroughBothWrappers) {
  PlexbuildKQLWrapper plain;
  PlexbuildCommEmulQ2Q emulated(io);
  for (PlexbuildAbs* wrapper : std::vector<PlexbuildAbs*>{&plain, &emulated}) {
    EXPECT_THROW(wrapper->Open(dir + "/missing/comm.ini"), KQL::Exception);
    wrapper->Open(dir);
    const std::vector<std::function<void()>> calls = {
        [&] { wrapper->GetCreator(1); },    [&] { wrapper->GetParameters(1); }, [&] { wrapper->GetDateTimeCreator(1); },
        [&] { wrapper->GetCommTypeID(1); }, [&] { wrapper->GetCreator(99); },
    };
    for (const auto& call : calls) EXPECT_THROW(call(), KQL::Exception);
  }
}

TEST_F(ConfigPlexbuildTest, EmulatedCreatorMakesTheEmulationDriversBag) {
  PlexbuildCommEmulQ2Q emulated(io);
  emulated.Open(dir);
  for (unsigned index : {0u, 2u}) {
    auto creator = emulated.GetCreator(index);
    auto bag = creator->CreateCommunicationProperties(emulated.GetParameters(index));
    ASSERT_TRUE(bag);
    EXPECT_EQ(3u, bag->Size());
    const char* const* library = bag->Find<const char*>("LibraryPath");
    ASSERT_TRUE(library);
    EXPECT_STREQ("CommEmulQ2QDriver.dll", *library);
    const unsigned* id = bag->Find<unsigned int>("CommunicationID");
    ASSERT_TRUE(id);
    EXPECT_EQ(918531u, *id);
    const auto* carried = bag->Find<boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>>("Io");
    ASSERT_TRUE(carried);
    EXPECT_EQ(io.get(), carried->get());
    // None of the communication's own settings reach the bag.
    EXPECT_FALSE(bag->Has("Name"));
    EXPECT_FALSE(bag->Has("Index"));
  }
  // Address handling stays with the communication's own creator.
  KQL::Plexbuild direct;
  direct.Open(dir);
  EXPECT_EQ(direct.GetCreator(2)->UsesNumericAddresses(), emulated.GetCreator(2)->UsesNumericAddresses());
  EXPECT_EQ(direct.GetCreator(0)->GetDriverName(), emulated.GetCreator(0)->GetDriverName());
  auto symbol = emulated.GetCreator(0)->CreateSymbolicAddressProperties(KQL::KvpPlcAddressSymbolic("Motor", 0));
  auto expected = direct.GetCreator(0)->CreateSymbolicAddressProperties(KQL::KvpPlcAddressSymbolic("Motor", 0));
  for (const char* key : {"Symbol", "Index"}) EXPECT_EQ(expected->Get(key), symbol->Get(key)) << key;
}

TEST_F(ConfigPlexbuildTest, CreatorWrapperForwardsOnlyAddressCalls) {
  auto inner = boost::make_shared<CountingCreator>();
  CreatorWrapper wrapper(inner, boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>(io));
  wrapper.SetSerialInterfaceOverride("COM2");
  wrapper.SetBuildCount(4);
  wrapper.SetDataDirectory("/d");
  wrapper.SetProjectDirectory("/p");
  wrapper.SetUngracefulCommShutdown(true);
  wrapper.CreateCommunicationProperties(KQL::ConfigFile::CommParameters());
  EXPECT_EQ(0, inner->calls);
  EXPECT_TRUE(wrapper.UsesNumericAddresses());
  EXPECT_EQ("InnerDriver", wrapper.GetDriverName());
  EXPECT_EQ("inner", wrapper.CreateSymbolicAddressProperties(KQL::KvpPlcAddressSymbolic("x", 0))->Get("Symbol"));
  EXPECT_EQ("7", wrapper.CreateNumericAddressProperties(KQL::KvpPlcAddressNumeric())->Get("Area"));
  EXPECT_EQ(2, inner->calls);
}

// The creator outlives the pointer it was given: a wrapper made from a
// temporary or a pointer reset afterwards still hands out the same link.
TEST_F(ConfigPlexbuildTest, CreatorWrapperKeepsItsIoAfterTheCallersPointerIsGone) {
  boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs> given(io);
  CreatorWrapper wrapper(boost::make_shared<CountingCreator>(), given);
  given.reset();
  auto bag = wrapper.CreateCommunicationProperties(KQL::ConfigFile::CommParameters());
  const auto* carried = bag->Find<boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>>("Io");
  ASSERT_NE(nullptr, carried);
  EXPECT_EQ(io.get(), carried->get());
}

TEST_F(ConfigPlexbuildTest, CommunicationsOfTheEmulatedBagForwardTheirRequestsToTheIo) {
  PlexbuildCommEmulQ2Q emulated(io);
  emulated.Open(dir);
  for (unsigned index : {0u, 2u}) {
    auto bag = emulated.GetCreator(index)->CreateCommunicationProperties(emulated.GetParameters(index));
    ASSERT_NE(kq::detail::Manager::Refused, kq::Manager::Instance().CreateCommunication(*bag));
  }
  DataModel::Data<int> value;
  kq::CommunicationProxy second = kq::Manager::Instance().GetCommunication(1);
  EXPECT_TRUE(second.PriorityReadSync({&value}));
  ASSERT_EQ(1u, io->reads.size());
  EXPECT_EQ(1u, io->reads[0]);
}

TEST_F(ConfigPlexbuildTest, WebProcessFactoryReadsTheDriverSettingsThroughTheEmulation) {
  KPN::DeSer::DeserializationFactoryKVB web(io);
  auto plexbuild = boost::dynamic_pointer_cast<PlexbuildCommEmulQ2Q>(web.CreatePlexbuild());
  ASSERT_TRUE(plexbuild);
  EXPECT_EQ(io.get(), plexbuild->GetIo().get());
  KPN::DeSer::DeserializationFactory runtime;
  EXPECT_TRUE(boost::dynamic_pointer_cast<PlexbuildKQLWrapper>(runtime.CreatePlexbuild()));
}

}  // namespace
