// The Modbus TCP driver against a real peer: pymodbus's server on loopback
// with a known register image. Values of every mapped type, the gathering of
// requests, the device's illegal-address answer, writes, refused mappings,
// the loss and return of the device, a slow device, the station switch and
// the counters' reset. Skipped where pymodbus or mbpoll is missing.
#include "tests/fixtures/ModbusServer.h"
#include "tests/platform/comm/CommFixture.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Core/Tag/Special/Base.h"
#include "platform/comm/kq/detail/ModbusCommunication.h"

#include <gtest/gtest.h>

using namespace commtest;
using Fixtures::ModbusServer;

namespace {

// Holding registers 0..11: 1200, -2, 70000 (uint32, high word first), 21.5
// (float), "Hello" (3 registers), bits 0b100101, -100000 (int32, low word
// first). Input registers 0..1, coils 0..2, discrete inputs 0..1. Unit 2
// holds other values at holding register 0.
const char* const kImage =
    R"({"1": {"hr": [[0, [1200, 65534, 1, 4464, 16812, 0, 18533, 27756, 28416, 37, 31072, 65534]]],
  "ir": [[0, [42, 43]]], "co": [[0, [1, 0, 1]]], "di": [[0, [0, 1]]]},
 "2": {"hr": [[0, [777]]]}})";

// Gives each test its own server, started with kImage, and a way to build a communication on it. A
// register that one test writes is therefore back at its value from the image when the next test
// begins.
class ModbusDriver : public CommFixture {
 protected:
  void SetUp() override {
    CommFixture::SetUp();
    std::string missing;
    // GTEST_SKIP returns from SetUp, so the test body is not run and the server pointer stays
    // null. TearDown still runs after a skip, and its reset() of a null pointer does nothing.
    if (!ModbusServer::Available(missing)) GTEST_SKIP() << missing << " missing";
    server.reset(new ModbusServer(kImage));
    ASSERT_TRUE(server->Start());
  }
  void TearDown() override {
    // The base goes first, while the server is still up; in the other order the base would be torn
    // down with the peer already gone.
    CommFixture::TearDown();
    server.reset();
  }

  // Builds the communication the tests share. The extra text lands in the same section, so it can
  // carry options as well as Map lines, and its lines need their own newlines. The server must
  // exist by now because its port goes into the text. The name Dev is the one the expected reports
  // quote.
  kq::CommunicationProxy Connect(const std::string& extra) {
    return Load("[Communication0]\nName=Dev\nDriver=ModbusTcp\nHost=127.0.0.1\nPort=" + std::to_string(server->Port()) +
                "\nUpdateCycle=50\nReconnectMin=100\nReconnectMax=400\n" + extra);
  }

  // Returns a copy made under the lock, so a test can compare the list without holding up whoever
  // appends to it. Kinds() gives the numbers that stand beside these texts.
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> lock(errors->mutex);
    return errors->texts;
  }
  std::vector<std::uint32_t> Kinds() {
    std::lock_guard<std::mutex> lock(errors->mutex);
    return errors->kinds;
  }

  std::unique_ptr<ModbusServer> server;
};

}  // namespace

TEST_F(ModbusDriver, ReadsEveryMappedTypeInOneRequestATableAndAgreesWithMbpoll) {
  // Neg and Raw share register 1: its word 65534 (0xFFFE) must come out as -2 through int16 and as
  // 65534 through uint16. The three bit tags likewise share register 9, so one register serves
  // several tags in a single request.
  kq::CommunicationProxy proxy = Connect(
      "Map.Speed=holding:0\nMap.Neg=holding:1:int16\nMap.Raw=holding:1:uint16\n"
      "Map.Count=holding:2:uint32\nMap.Temp=holding:4:float\n"
      "Map.Name=holding:6:string3\nMap.B0=holding:9:bit0\nMap.B1=holding:9:bit1\n"
      "Map.B5=holding:9:bit5\nMap.Low=holding:10:int32:low\n"
      "Map.In=input:1\nMap.C0=coil:0\nMap.C1=coil:1\nMap.D1=discrete:1\n");
  DataModel::Data<short> speed(0), neg(0);
  DataModel::Data<unsigned short> raw(0), in(0);
  DataModel::Data<unsigned int> count(0);
  DataModel::Data<float> temp(0);
  DataModel::Data<DataModel::String> name;
  // Each flag starts as the opposite of what the device holds, so a tag that is never stored fails
  // its check below.
  DataModel::Data<bool> b0(false), b1(true), b5(false), c0(false), c1(true), d1(false);
  DataModel::Data<int> low(0);
  struct Row {
    DataModel::DataAbs* data;
    const char* name;
  } rows[] = {{&speed, "Speed"}, {&neg, "Neg"}, {&raw, "Raw"}, {&count, "Count"}, {&temp, "Temp"},
              {&name, "Name"},   {&b0, "B0"},   {&b1, "B1"},   {&b5, "B5"},       {&low, "Low"},
              {&in, "In"},       {&c0, "C0"},   {&c1, "C1"},   {&d1, "D1"}};
  kq::Core::DataList all;
  for (const Row& row : rows) {
    ASSERT_TRUE(Register(proxy, *row.data, row.name)) << row.name;
    all.push_back(row.data);
  }
  proxy.RegistrationFinished();
  // The count is compared as a difference, so that accesses served before this read do not matter.
  const long before = server->Requests();
  ASSERT_TRUE(proxy.PriorityReadSync(all)) << ::testing::PrintToString(Texts());
  // One request a table: holding 0..11, input 1, coils 0..1, discrete 1.
  EXPECT_EQ(4, server->Requests() - before);
  EXPECT_EQ(1200, speed.GetValue());
  EXPECT_EQ(-2, neg.GetValue());
  EXPECT_EQ(65534, raw.GetValue());
  // High word first: 1 * 65536 + 4464 = 70000.
  EXPECT_EQ(70000u, count.GetValue());
  // The words 16812 and 0 are 0x41AC and 0x0000; together 0x41AC0000 is the IEEE single 21.5.
  EXPECT_FLOAT_EQ(21.5f, temp.GetValue());
  // Two characters a register, high byte first: 0x4865 is "He", 0x6C6C is "ll", and 0x6F00 is "o"
  // with a zero byte that must not become part of the text.
  EXPECT_EQ("Hello", name.GetValue().GetText());
  // Register 9 holds 37 = 0b100101, so bits 0, 2 and 5 are set and bit 1 is clear.
  EXPECT_TRUE(b0.GetValue());
  EXPECT_FALSE(b1.GetValue());
  EXPECT_TRUE(b5.GetValue());
  // Low word first: 31072 is 0x7960 and 65534 is 0xFFFE, which gives 0xFFFE7960, or -100000 as a
  // signed 32-bit value.
  EXPECT_EQ(-100000, low.GetValue());
  EXPECT_EQ(43, in.GetValue());
  EXPECT_TRUE(c0.GetValue());
  EXPECT_FALSE(c1.GetValue());
  EXPECT_TRUE(d1.GetValue());
  EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());

  // An independent client reads the same.
  // mbpoll shows a 16-bit register unsigned, with its signed value beside.
  EXPECT_EQ(std::vector<std::string>({"1200", "65534 (-2)"}), Fixtures::Mbpoll(server->Port(), 1, "4", 0, 2));
  EXPECT_EQ(std::vector<std::string>({"70000"}), Fixtures::Mbpoll(server->Port(), 1, "4:int", 2, 1));
  EXPECT_EQ(std::vector<std::string>({"21.5"}), Fixtures::Mbpoll(server->Port(), 1, "4:float", 4, 1));
  // The last argument drops mbpoll's big-endian word order, because this value is stored with its
  // low word first.
  EXPECT_EQ(std::vector<std::string>({"-100000"}), Fixtures::Mbpoll(server->Port(), 1, "4:int", 10, 1, false));
  EXPECT_EQ(std::vector<std::string>({"43"}), Fixtures::Mbpoll(server->Port(), 1, "3", 1, 1));
  EXPECT_EQ(std::vector<std::string>({"1", "0"}), Fixtures::Mbpoll(server->Port(), 1, "0", 0, 2));
  EXPECT_EQ(std::vector<std::string>({"1"}), Fixtures::Mbpoll(server->Port(), 1, "1", 1, 1));
}

TEST_F(ModbusDriver, BlockLimitSplitsRequestsAndAnArrayFollowsItsMapping) {
  // The single mapping names element 0; the index in a tag's name is added to the register number,
  // so A[9] reads register 9.
  kq::CommunicationProxy proxy = Connect("MaxRegisters=4\nMap.A=holding:0:uint16\n");
  std::vector<std::unique_ptr<DataModel::Data<unsigned short>>> elements;
  kq::Core::DataList all;
  for (int i = 0; i < 10; ++i) {
    // The elements are held by pointer because the growing vector may move its contents, while the
    // registered tags and the list keep the addresses of the data objects.
    elements.emplace_back(new DataModel::Data<unsigned short>(0));
    ASSERT_TRUE(Register(proxy, *elements.back(), "A[" + std::to_string(i) + "]"));
    all.push_back(elements.back().get());
  }
  const long before = server->Requests();
  // Holding registers 0..9 in blocks of 4: 0-3, 4-7, 8-9.
  proxy.PriorityReadSync(all);
  EXPECT_EQ(3, server->Requests() - before);
  // The first element comes from the first block and the last from the third, where it is the
  // second register. A value placed by its offset from the wrong block start would show here.
  EXPECT_EQ(1200, elements[0]->GetValue());
  EXPECT_EQ(37, elements[9]->GetValue());
}

TEST_F(ModbusDriver, AnAddressTheDeviceDoesNotHoldFailsAloneWithTheManagersText) {
  // The image ends at holding register 11, so Good is the last one that exists and Gone touches
  // it. A request spanning both is refused as a whole, so Good can get its value only if it is
  // also asked for without Gone.
  kq::CommunicationProxy proxy = Connect("Map.Good=holding:11\nMap.Gone=holding:12\nMap.Far=input:500\n");
  DataModel::Data<unsigned short> good(0), gone(5), far(6);
  ASSERT_TRUE(Register(proxy, good, "Good"));
  ASSERT_TRUE(Register(proxy, gone, "Gone"));
  ASSERT_TRUE(Register(proxy, far, "Far"));
  // One tag that cannot be read makes the whole call false, even though the others are stored. The
  // failing tags keep the 5 and 6 they started with.
  EXPECT_FALSE(proxy.PriorityReadSync({&good, &gone, &far}));
  EXPECT_EQ(65534, good.GetValue());
  EXPECT_EQ(5, gone.GetValue());
  EXPECT_EQ(6, far.GetValue());
  EXPECT_EQ(std::vector<std::string>({"Communication 'Dev': address 'Gone' does not exist",
                                      "Communication 'Dev': address 'Far' does not exist"}),
            Texts());
  // Each report carries a number beside its text. Here 4 goes with a missing address; the other
  // tests see 3 for a lost connection and 6 for a time-out.
  EXPECT_EQ(std::vector<std::uint32_t>({4, 4}), Kinds());
}

TEST_F(ModbusDriver, WritesReachTheDeviceAndReadOnlyObjectsRefuseThem) {
  // Small maps the same register as Speed, but its data object is a 32-bit int. That lets the tag
  // hold a value the mapping cannot carry, and register 0 shows whether any of it got through.
  kq::CommunicationProxy proxy = Connect(
      "Map.Speed=holding:0\nMap.Count=holding:2:uint32\nMap.Name=holding:6:string3\n"
      "Map.B1=holding:9:bit1\nMap.C1=coil:1\nMap.In=input:0\nMap.D0=discrete:0\nMap.Small=holding:0:int16\n");
  DataModel::Data<short> speed(-1234);
  DataModel::Data<unsigned int> count(123456);
  DataModel::Data<DataModel::String> name;
  {
    DataModel::String hi;
    hi = std::string("Hi");
    name.SetValue(hi);
  }
  DataModel::Data<bool> b1(true), c1(true), d0(true);
  DataModel::Data<unsigned short> in(9);
  DataModel::Data<int> small(40000);
  // The mode is a set of bits in which 2 stands for writing: 7 includes it and 5 does not. The two
  // tags on read-only tables are registered with 5.
  ASSERT_TRUE(Register(proxy, speed, "Speed", 7));
  ASSERT_TRUE(Register(proxy, count, "Count", 7));
  ASSERT_TRUE(Register(proxy, name, "Name", 7));
  ASSERT_TRUE(Register(proxy, b1, "B1", 7));
  ASSERT_TRUE(Register(proxy, c1, "C1", 7));
  ASSERT_TRUE(Register(proxy, in, "In", 5));
  ASSERT_TRUE(Register(proxy, d0, "D0", 5));
  ASSERT_TRUE(Register(proxy, small, "Small", 7));
  ASSERT_TRUE(proxy.PriorityWriteSync({&speed, &count, &name, &b1, &c1})) << ::testing::PrintToString(Texts());
  const std::vector<int> held = server->Get(1, "hr", 0, 10);
  // This stops the test on a short answer, since Get() returns an empty list on failure and the
  // lines below index into it.
  ASSERT_EQ(10u, held.size());
  // Negative values go out in two's complement: 65536 - 1234 = 64302.
  EXPECT_EQ(64302, held[0]);  // -1234
  EXPECT_EQ(1, held[2]);      // 123456 = 0x0001E240
  EXPECT_EQ(0xE240, held[3]);
  EXPECT_EQ(0x4869, held[6]);  // "Hi"
  // Register 7 held "ll" before. A shorter text must clear the registers it no longer needs, or
  // the device would go on showing the old tail after "Hi".
  EXPECT_EQ(0, held[7]);
  // A register is written as 16 bits, so setting one bit has to carry the other fifteen along: 37
  // | 2 = 39.
  EXPECT_EQ(37 | 2, held[9]);  // bit 1 set, the others kept
  EXPECT_EQ(std::vector<int>({1}), server->Get(1, "co", 1, 1));
  // The IO modes: read-only objects answer without the write bit.
  kq::Core::DataList asked{&speed, &in, &d0};
  kq::Core::Command::TagIOModeQuery modes(asked);
  ASSERT_TRUE(proxy.Execute(modes));
  EXPECT_EQ(std::vector<std::uint32_t>({7, 5, 5}), modes.modes);

  EXPECT_FALSE(proxy.PriorityWriteSync({&in}));
  // The largest int16 is 32767, so 40000 has to be refused rather than cut to 16 bits.
  EXPECT_FALSE(proxy.PriorityWriteSync({&small}));
  EXPECT_EQ(
      std::vector<std::string>({"Communication 'Dev': tag 'In' cannot be written",
                                "Communication 'Dev': writing 'Small' failed: the value 40000 does not fit int16"}),
      Texts());
  EXPECT_EQ(std::vector<std::uint32_t>({5, 1}), Kinds());
  // Register 0 still holds what Speed wrote, so the refused write of Small did not reach the
  // device.
  EXPECT_EQ(64302, server->Get(1, "hr", 0, 1).at(0));
}

namespace {

// One mapping that must be turned down, with the tag that asks for it and the reason expected in
// the report.
struct RefusedCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  const char* map;  // Map.T=<this>
  int type;         // the tag's data object
  std::uint32_t mode;
  const char* because;  // the report's text after "tag 'T' is not registered: "
};

// Some rows fail on the mapping alone and others on how it meets the tag. For pastTheEnd, an int32
// at 65535 would need registers 65535 and 65536, and the second is beyond the 16-bit range. For
// writeOnlyInput the mapping is fine, but mode 2 asks for writing alone on a table that can only
// be read.
const RefusedCase kRefused[] = {
    {"realOnCoil", "coil:3", DataModel::TypeFloat, 5, "a coil holds one bit, which a real tag cannot take"},
    {"textOnInt", "holding:3:int16", DataModel::TypeString, 5, "a text tag needs a text mapping (string<n>)"},
    {"intOnText", "holding:3:string4", DataModel::TypeInt32, 5, "a text (string) mapping needs a text tag"},
    {"bitOfReal", "holding:3:bit4", DataModel::TypeFloat, 5, "a bit cannot hold a real tag"},
    {"textWithoutCount", "holding:3", DataModel::TypeString, 5, "a text needs its register count (string<n>)"},
    {"noTable", "register:3", DataModel::TypeInt16, 5,
     "'register' is no Modbus table (coil, discrete, input, holding)"},
    {"badNumber", "holding:70000", DataModel::TypeInt16, 5, "'70000' is no object number from 0 to 65535"},
    {"typeOnCoil", "coil:1:int16", DataModel::TypeBool, 5, "a coil holds one bit, not 'int16'"},
    {"pastTheEnd", "holding:65535:int32", DataModel::TypeInt32, 5,
     "it spans 2 objects from 65535, beyond the table or the 125 one request reads"},
    {"writeOnlyInput", "input:3", DataModel::TypeInt16, 2, "the tag is write-only, but an input register is read-only"},
};

// WithParamInterface adds GetParam() to the existing fixture, so these cases get the same server
// and Connect() as the plain tests.
class RefusedMapping : public ModbusDriver, public ::testing::WithParamInterface<RefusedCase> {};

// Creates the data object for a row, owned by the caller. TypeInt16 is served by the default
// branch, so a row with a type that is not listed here also gets a short.
std::unique_ptr<DataModel::DataAbs> Make(int type) {
  switch (type) {
    case DataModel::TypeFloat: return std::unique_ptr<DataModel::DataAbs>(new DataModel::Data<float>(0));
    case DataModel::TypeString: return std::unique_ptr<DataModel::DataAbs>(new DataModel::Data<DataModel::String>());
    case DataModel::TypeInt32: return std::unique_ptr<DataModel::DataAbs>(new DataModel::Data<int>(0));
    case DataModel::TypeBool: return std::unique_ptr<DataModel::DataAbs>(new DataModel::Data<bool>(false));
    default: return std::unique_ptr<DataModel::DataAbs>(new DataModel::Data<short>(0));
  }
}

}  // namespace

TEST_P(RefusedMapping, IsRefusedAtRegistrationWithItsReason) {
  const RefusedCase& c = GetParam();
  kq::CommunicationProxy proxy = Connect(std::string("Map.T=") + c.map + "\n");
  std::unique_ptr<DataModel::DataAbs> data = Make(c.type);
  EXPECT_FALSE(Register(proxy, *data, "T", c.mode));
  // The report may still be on its way when Register returns, so its delivery is awaited before
  // the texts are compared.
  kq::Manager::Instance().WaitDelivered(2000);
  EXPECT_EQ(std::vector<std::string>({std::string("Communication 'Dev': tag 'T' is not registered: ") + c.because}),
            Texts());
}

// The row's name replaces the running index, so a failing case can be told from its test name.
INSTANTIATE_TEST_SUITE_P(Table, RefusedMapping, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(ModbusDriver, AnUnmappedSymbolIsRefusedAndANumericAddressFollowsTheRule) {
  kq::CommunicationProxy proxy = Connect("");
  DataModel::Data<short> unmapped(0), speed(0);
  DataModel::Data<bool> bit(false);
  DataModel::Data<float> temp(0);
  EXPECT_FALSE(Register(proxy, unmapped, "Nowhere"));
  // Builds an address from an area and dotted numbers instead of a symbol. Area 4 is the holding
  // registers, the first number is the register and the second the bit, as the three tags below
  // show.
  auto numeric = [](const std::string& area, const std::string& numbers) {
    auto bag = boost::make_shared<kq::TagAddressBag>();
    bag->Set("Area", area);
    bag->Set("Address", numbers);
    return bag;
  };
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::SimpleTag(&speed, numeric("4", "0.0.0.0"), 5, 10)));
  // For a bool the second number counts: bit 5 of register 9, which is set in 37. The float that
  // follows takes registers 4 and 5 with no type given, so its width comes from the data object.
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::SimpleTag(&bit, numeric("4", "9.5.0.0"), 5, 10)));
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::SimpleTag(&temp, numeric("4", "4.0.0.0"), 5, 10)));
  ASSERT_TRUE(proxy.PriorityReadSync({&speed, &bit, &temp}));
  EXPECT_EQ(1200, speed.GetValue());
  EXPECT_TRUE(bit.GetValue());
  EXPECT_FLOAT_EQ(21.5f, temp.GetValue());
  // The single text also shows that the numeric tags need no Map entry and leave no report.
  EXPECT_EQ(std::vector<std::string>({"Communication 'Dev': tag 'Nowhere' is not registered: no Modbus mapping "
                                      "(Map.Nowhere)"}),
            Texts());
}

TEST_F(ModbusDriver, ALostDeviceIsToldOnceAndComesBackWithoutARestart) {
  kq::CommunicationProxy proxy = Connect("Map.Speed=holding:0\n");
  DataModel::Data<short> speed(0);
  DataModel::Data<bool> status(false);
  DataModel::Data<unsigned int> errorsSeen(0);
  ASSERT_TRUE(Register(proxy, speed, "Speed"));
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::Special::CommunicationStatusTag(&status)));
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::Special::ErrorCountTag(&errorsSeen)));
  std::vector<bool> attempts;
  // Guards the list, because the callback need not run on the thread of the test.
  std::mutex attemptsMutex;
  // Locals are destroyed in reverse order, so this one goes before the tags and before the list
  // and mutex that the callback refers to. It has to stay below them.
  const CommunicationsEnd ended;
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::ConnectionCallback([&](bool up) {
    std::lock_guard<std::mutex> lock(attemptsMutex);
    attempts.push_back(up);
  })));
  proxy.RegistrationFinished();
  ASSERT_TRUE(proxy.Subscribe({&speed}, {}, boost::function<void(bool)>()));
  // Both conditions are needed before the server is stopped: the later checks rely on a loss that
  // follows a working connection.
  ASSERT_TRUE(WaitUntil([&] { return speed.GetValue() == 1200 && status.GetValue(); }));

  server->Stop();
  ASSERT_TRUE(WaitUntil([&] { return !status.GetValue(); }));
  // Several polls and reconnection attempts later, still one report.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(std::vector<std::string>({"Communication 'Dev': no connection to the PLC"}), Texts());
  EXPECT_EQ(std::vector<std::uint32_t>({3}), Kinds());
  // The count follows the reports, not the attempts: one loss counts as one however often the
  // reconnection fails.
  EXPECT_EQ(1u, errorsSeen.GetValue());
  kq::Core::Command::FlagCommandB connected;
  ASSERT_TRUE(proxy.Execute(connected));
  // The flag reads 0 while the device is away.
  EXPECT_EQ(0, connected.flag);

  ASSERT_TRUE(server->Start());
  // A restarted server holds the first image again, where register 0 is 1200, the value the tag
  // still shows. A new value is needed to prove that polling has resumed.
  ASSERT_TRUE(server->Set(1, "hr", 0, {4321}));
  ASSERT_TRUE(WaitUntil([&] { return status.GetValue() && speed.GetValue() == 4321; }, 5000));
  EXPECT_EQ(1u, Texts().size());
  {
    std::lock_guard<std::mutex> lock(attemptsMutex);
    // Each change of state once (the first attempt may come before the
    // callback was there).
    if (!attempts.empty() && attempts.front()) attempts.erase(attempts.begin());
    // The loss gives one false and the return one true; the failed attempts in between add
    // nothing.
    EXPECT_EQ(std::vector<bool>({false, true}), attempts);
  }

  // Resetting the counters starts the error count again.
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::PlainCommandB()));
  EXPECT_EQ(0u, errorsSeen.GetValue());
}

TEST_F(ModbusDriver, ASlowDeviceHitsTheTimeoutAndNothingIsStored) {
  // Registers 0 and 2 do not touch, so the two tags need separate requests. Even so, a device that
  // answers neither in time must yield a single report.
  kq::CommunicationProxy proxy = Connect("ResponseTimeout=300\nMap.Speed=holding:0\nMap.Count=holding:2:uint32\n");
  DataModel::Data<short> speed(7);
  DataModel::Data<unsigned int> count(8);
  ASSERT_TRUE(Register(proxy, speed, "Speed"));
  ASSERT_TRUE(Register(proxy, count, "Count"));
  ASSERT_TRUE(server->SetDelay(1000));
  EXPECT_FALSE(proxy.PriorityReadSync({&speed, &count}));
  EXPECT_EQ(7, speed.GetValue());
  EXPECT_EQ(8u, count.GetValue());
  EXPECT_EQ(std::vector<std::string>({"Communication 'Dev': read timed out after 300 ms"}), Texts());
  EXPECT_EQ(std::vector<std::uint32_t>({6}), Kinds());
  // Its late answer is not taken for the next request's.
  ASSERT_TRUE(server->SetDelay(0));
  // The answer was due about 700 ms after the driver gave up, so it falls within this wait. The
  // read that follows must then return the right values for both tags.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(proxy.PriorityReadSync({&speed, &count})) << ::testing::PrintToString(Texts());
  EXPECT_EQ(1200, speed.GetValue());
  EXPECT_EQ(70000u, count.GetValue());
}

TEST_F(ModbusDriver, TheStationSwitchPicksTheUnitAndSwitchesItOff) {
  kq::CommunicationProxy proxy = Connect("Map.Speed=holding:0\n");
  DataModel::Data<short> speed(0);
  DataModel::Data<bool> status(false);
  ASSERT_TRUE(Register(proxy, speed, "Speed"));
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::Special::ConnectionStateTag(&status)));
  const CommunicationsEnd ended;
  ASSERT_TRUE(proxy.PriorityReadSync({&speed}));
  EXPECT_EQ(1200, speed.GetValue());
  // Station 2 on: the communication talks to unit 2.
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::DriverCommand(4, 2)));
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::DriverCommand(4, 1)));
  ASSERT_TRUE(proxy.PriorityReadSync({&speed}));
  // Unit 1 holds 1200 at the same register, so 777 can only have come from unit 2.
  EXPECT_EQ(777, speed.GetValue());
  EXPECT_TRUE(WaitUntil([&] { return status.GetValue(); }));
  // Switched off, it is not asked.
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::DriverCommand(4, 2)));
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::DriverCommand(4, 0)));
  EXPECT_FALSE(proxy.PriorityReadSync({&speed}));
  EXPECT_TRUE(WaitUntil([&] { return !status.GetValue(); }));
  EXPECT_EQ(std::vector<std::string>({"Communication 'Dev': station 2 is switched off"}), Texts());
}

// Calls the planning directly, without a server or a communication, with a limit of 5 registers a
// request and 2000 for bits.
TEST(ModbusPlan, GathersTouchingPointsOfATableWithinTheLimit) {
  using kq::Modbus::Point;
  using kq::Modbus::Table;
  // Fills the fields that matter here and leaves the rest of the point at its defaults.
  auto point = [](Table table, std::uint16_t number, kq::Modbus::Type type) {
    Point p;
    p.table = table;
    p.number = number;
    p.type = type;
    return p;
  };
  const std::vector<Point> points = {
      point(Table::HoldingRegister, 4, kq::Modbus::Type::Float),  // 4-5
      point(Table::HoldingRegister, 0, kq::Modbus::Type::Int16),  // 0
      point(Table::HoldingRegister, 1, kq::Modbus::Type::Int32),  // 1-2
      point(Table::HoldingRegister, 3, kq::Modbus::Type::Bit),    // 3
      point(Table::HoldingRegister, 3, kq::Modbus::Type::Bit),    // 3 again
      point(Table::HoldingRegister, 9, kq::Modbus::Type::Int16),  // a gap before
      point(Table::InputRegister, 6, kq::Modbus::Type::Int16),    // another table
      point(Table::Coil, 0, kq::Modbus::Type::Bit),
      point(Table::Coil, 1, kq::Modbus::Type::Bit),
  };
  std::vector<kq::detail::ModbusCommunication::Request> requests;
  kq::detail::ModbusCommunication::Plan(points, 5, 2000, requests);
  // Each request becomes one string: "3:0+4 tags 4" is table 3 from number 0, four registers long,
  // serving four tags.
  std::vector<std::string> seen;
  for (const auto& r : requests)
    seen.push_back(std::to_string(int(r.table)) + ":" + std::to_string(r.first) + "+" + std::to_string(r.count) +
                   " tags " + std::to_string(r.tags.size()));
  // The requests come out by table and then by number, although the points went in unsorted.
  // Registers 0 to 3 make one request, and the repeated register 3 adds a tag but no length. The
  // float at 4-5 would make six registers, over the limit of 5, so it starts a new request instead
  // of being split. Register 9 stands alone because of the gap.
  EXPECT_EQ(std::vector<std::string>({"0:0+2 tags 2", "2:6+1 tags 1", "3:0+4 tags 4", "3:4+2 tags 1", "3:9+1 tags 1"}),
            seen);
}

TEST_F(ModbusDriver, AsynchronousTransfersCompleteOnceOnTheManagerThread) {
  kq::CommunicationProxy proxy = Connect("Map.Speed=holding:0\nMap.Gone=holding:40\n");
  DataModel::Data<short> speed(0), gone(3);
  ASSERT_TRUE(Register(proxy, speed, "Speed", 7));
  ASSERT_TRUE(Register(proxy, gone, "Gone", 7));
  const std::thread::id caller = std::this_thread::get_id();
  struct Completion {
    std::mutex mutex;
    std::vector<bool> results;
    bool onCaller = false;
  } done;
  // Captures by reference, so the test must not end before the three transfers have called it.
  // onCaller stays true once any call has run on the test's own thread.
  auto complete = [&](bool ok) {
    std::lock_guard<std::mutex> lock(done.mutex);
    done.results.push_back(ok);
    done.onCaller = done.onCaller || std::this_thread::get_id() == caller;
  };
  ASSERT_TRUE(proxy.PriorityReadAsync({&speed}, complete));
  speed.SetValue(-7);
  ASSERT_TRUE(proxy.PriorityWriteAsync({&speed}, complete));
  ASSERT_TRUE(proxy.PriorityReadAsync({&gone}, complete));
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> lock(done.mutex);
    return done.results.size() == 3;
  }));
  // Leaves time for a completion that is wrongly called twice; the list would then hold more than
  // three results.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::lock_guard<std::mutex> lock(done.mutex);
  EXPECT_EQ(std::vector<bool>({true, true, false}), done.results);
  EXPECT_FALSE(done.onCaller);
  // The write went out as 65536 - 7 = 65529.
  EXPECT_EQ(std::vector<int>({65529}), server->Get(1, "hr", 0, 1));
  EXPECT_EQ(3, gone.GetValue());
  EXPECT_EQ(std::vector<std::string>({"Communication 'Dev': address 'Gone' does not exist"}), Texts());
}

TEST_F(ModbusDriver, SwitchedOffItExchangesNothingQuietItReportsNothing) {
  kq::CommunicationProxy proxy = Connect("Map.Speed=holding:0\nMap.Gone=holding:40\n");
  DataModel::Data<short> speed(0), gone(0);
  DataModel::Data<bool> status(false);
  const CommunicationsEnd ended;
  ASSERT_TRUE(Register(proxy, speed, "Speed"));
  ASSERT_TRUE(Register(proxy, gone, "Gone"));
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::Special::CommunicationStatusTag(&status)));
  ASSERT_TRUE(WaitUntil([&] { return status.GetValue(); }));

  ASSERT_TRUE(proxy.Execute(kq::Core::Command::CommunicationOff(0)));
  EXPECT_TRUE(WaitUntil([&] { return !status.GetValue(); }));
  // Counted after the status has dropped, so that the equality below speaks for the time when the
  // communication is off.
  const long before = server->Requests();
  EXPECT_FALSE(proxy.PriorityReadSync({&speed}));
  EXPECT_EQ(0, speed.GetValue());
  EXPECT_EQ(before, server->Requests());
  kq::Core::Command::FlagCommandA state;
  ASSERT_TRUE(proxy.Execute(state));
  EXPECT_EQ(0, state.flag);

  ASSERT_TRUE(proxy.Execute(kq::Core::Command::CommunicationOn(0)));
  EXPECT_TRUE(WaitUntil([&] { return status.GetValue(); }));
  EXPECT_TRUE(proxy.PriorityReadSync({&speed}));
  EXPECT_EQ(1200, speed.GetValue());

  // Quiet: the failure is not reported, nor counted; afterwards it is.
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::PlainCommandA()));
  // The read fails whether or not reports are on; what PlainCommandA changes is that no text
  // appears. Two failing reads therefore leave one text, from the second.
  EXPECT_FALSE(proxy.PriorityReadSync({&gone}));
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::EnableErrorReporting()));
  EXPECT_FALSE(proxy.PriorityReadSync({&gone}));
  EXPECT_EQ(std::vector<std::string>({"Communication 'Dev': address 'Gone' does not exist"}), Texts());
}

TEST_F(ModbusDriver, APolledTagTheDeviceLacksOrASlowPollIsToldOnce) {
  kq::CommunicationProxy proxy = Connect("ResponseTimeout=200\nMap.Speed=holding:0\nMap.Gone=holding:40\n");
  DataModel::Data<short> speed(0), gone(0);
  const CommunicationsEnd ended;
  ASSERT_TRUE(Register(proxy, speed, "Speed"));
  ASSERT_TRUE(Register(proxy, gone, "Gone"));
  ASSERT_TRUE(proxy.Subscribe({&speed, &gone}, {}, boost::function<void(bool)>()));
  ASSERT_TRUE(WaitUntil([&] { return speed.GetValue() == 1200; }));
  // The new value shows that polling goes on for Speed although Gone fails in the same
  // subscription.
  ASSERT_TRUE(server->Set(1, "hr", 0, {1300}));
  ASSERT_TRUE(WaitUntil([&] { return speed.GetValue() == 1300; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(std::vector<std::string>({"Communication 'Dev': subscribed tag 'Gone' cannot be read"}), Texts());

  // A device too slow for the time-out: one report for the whole streak,
  // and the values stand.
  ASSERT_TRUE(server->SetDelay(400));
  // Gives the device a value the tag does not show. It must stay unseen while the polls time out
  // and arrive once the delay is gone.
  ASSERT_TRUE(server->Set(1, "hr", 0, {1400}));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(1300, speed.GetValue());
  EXPECT_EQ(std::vector<std::string>({"Communication 'Dev': subscribed tag 'Gone' cannot be read",
                                      "Communication 'Dev': read timed out after 200 ms"}),
            Texts());
  ASSERT_TRUE(server->SetDelay(0));
  EXPECT_TRUE(WaitUntil([&] { return speed.GetValue() == 1400; }, 5000));
}

// The device is polled every cycle, but only what changed goes up: a poll
// that reads what the tags show stores nothing (each store, changed or
// not, moves a data object's read stamp), and a store of the runtime into a
// polled tag is replaced by the device's value in the next poll.
TEST_F(ModbusDriver, APollHandsUpOnlyWhatChangedOrWhatTheRuntimeStoredOver) {
  kq::CommunicationProxy proxy = Connect("Map.Speed=holding:0\nMap.Input=input:0\n");
  DataModel::Data<short> speed(0), input(0);
  ASSERT_TRUE(Register(proxy, speed, "Speed"));
  ASSERT_TRUE(Register(proxy, input, "Input"));
  ASSERT_TRUE(proxy.Subscribe({&speed, &input}, {}, boost::function<void(bool)>()));
  ASSERT_TRUE(WaitUntil([&] { return speed.GetValue() == 1200 && input.GetValue() == 42; }));
  // Three cycles of 50 ms let the first stores settle before the stamps are taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const std::uint32_t speedStamp = speed.GetReadStamp(), inputStamp = input.GetReadStamp();
  // Several polls of the 50 ms cycle.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(speedStamp, speed.GetReadStamp());
  EXPECT_EQ(inputStamp, input.GetReadStamp());

  ASSERT_TRUE(server->Set(1, "hr", 0, {1300}));
  ASSERT_TRUE(WaitUntil([&] { return speed.GetValue() == 1300; }));
  EXPECT_EQ(inputStamp, input.GetReadStamp());
  // The device still holds 42, so its answer does not change. The poll must compare with what the
  // tag shows, not just with the previous answer, or the 7 would stay.
  input.SetValue(7);
  EXPECT_TRUE(WaitUntil([&] { return input.GetValue() == 42; }));
}
