// kdx on the demo plant with a Modbus TCP device in place of the simulated
// PLC: pymodbus's server on loopback holds the plant's registers and the
// test moves them (the level), as the plant's own program would; the
// panel's tank shows each level, and the pump key writes the register the
// server then holds; the server stopped and started again is told once
// and followed again without a restart. The plant's project is the demo's; only its comm.ini
// is rewritten for the ModbusTcp driver. Skipped where pymodbus or mbpoll
// is missing.
#include "KdxOnDemoPlant.h"

#include "tests/fixtures/ModbusServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <string>

namespace {

using AppTest::LiquidTop;
using AppTest::Near;
using L = Fixtures::DemoPlantLayout;
using Picture = Fixtures::VirtualDisplay::Picture;

const std::uint32_t kWhite = 0xFFFFFF;

// The plant's registers (unit 1): holding 0 pump, 1 valve, 2-3 level,
// 4-5 setpoint (int32), 6 temperature, 7 the alarm's bit, 10-19 the user's
// name, 20-21 the group, 22 the right, 30-35 the control words, 40-45
// the status words.
const char* const kImage = R"({"1": {"hr": [[0, [0, 0, 0, 20, 0, 40, 20, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]]]}})";

class KdxModbusPlant : public AppTest::KdxOnDemoPlant {
 protected:
  KdxModbusPlant() : AppTest::KdxOnDemoPlant("KdxModbusPlant") {}

  void SetUp() override {
    std::string missing;
    if (!Fixtures::ModbusServer::Available(missing)) GTEST_SKIP() << missing << " missing";
    server.reset(new Fixtures::ModbusServer(kImage));
    ASSERT_TRUE(server->Start());
    AppTest::KdxOnDemoPlant::SetUp();
  }
  void TearDown() override {
    AppTest::KdxOnDemoPlant::TearDown();
    server.reset();
  }

  void WriteProject() override {
    Fixtures::MakeDemoPlant(project);
    std::ofstream(project + "appl/comm.ini", std::ios::trunc)
        << "[Communication0]\nName=Plant\nDriver=ModbusTcp\nAddressMode=symbolic\nHost=127.0.0.1\nPort="
        << server->Port()
        << "\nUnitId=1\nUpdateCycle=50\n"
           "Map.Pump=holding:0\nMap.Valve=holding:1\nMap.Level=holding:2:int32\nMap.Setpoint=holding:4:int32\n"
           "Map.Temperature=holding:6\nMap.HighLevel=holding:7:bit0\nMap.CurrentUser=holding:10:string10\n"
           "Map.CurrentGroup=holding:20:uint32\nMap.DrainRight=holding:22\n";
    // The control and status words of the PLC's requests.
    std::ofstream words(project + "appl/comm.ini", std::ios::app);
    for (int i = 0; i < 6; ++i)
      words << "Map.CW" << i << "=holding:" << 30 + i << "\nMap.SW" << i << "=holding:" << 40 + i << "\n";
  }

  // The rows of the tank whose every column across its middle half is
  // liquid: the bargraph's whole fill, not one pixel of it.
  static int LiquidRows(const Picture& p) {
    int rows = 0;
    for (int y = L::kTank.top; y < L::kTank.bottom; ++y) {
      bool full = true;
      for (int x = L::kTank.left + 25; x < L::kTank.right - 25 && full; ++x)
        full = !Near(p.At(x, y), kWhite, 30) && !Near(p.At(x, y), 0x000000, 30);
      rows += full;
    }
    return rows;
  }

  std::unique_ptr<Fixtures::ModbusServer> server;
};

}  // namespace

TEST_F(KdxModbusPlant, ThePanelShowsTheDevicesLevelAndThePumpKeyWritesItsRegister) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();

  // The device's 20 %, then 80 %: the tank's fill grows by three times
  // the first, within two rows.
  int rows20 = 0;
  ASSERT_TRUE(Watch("level-20", 20000, [&](const Picture& p) {
    rows20 = LiquidRows(p);
    return rows20 > 20 && LiquidTop(p) > L::kTank.Y();
  })) << Log();
  ASSERT_TRUE(server->Set(1, "hr", 2, {0, 80}));
  int rows80 = 0;
  EXPECT_TRUE(Watch("level-80", 20000,
                    [&](const Picture& p) {
                      rows80 = LiquidRows(p);
                      return std::abs(rows80 - 4 * rows20) <= 2 * 4 + 2;
                    }))
      << rows20 << " " << rows80;

  // The pump key: the device holds 1 in the pump's register.
  EXPECT_EQ(std::vector<int>({0}), server->Get(1, "hr", 0, 1));
  Click(L::kPump);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return server->Get(1, "hr", 0, 1) == std::vector<int>({1}); })) << Log();
  // The pump's state lamp follows the register it read back.
  EXPECT_TRUE(Watch("pump-on", 20000, [&](const Picture& p) {
    return Near(p.At(L::kPumpState.X(), L::kPumpState.top + 8), L::kPumpOn);
  }));

  // The device goes away and comes back (holding its first image again):
  // one report in the log, and the panel follows the device again without
  // a restart.
  server->Stop();
  const std::string lost = "error kind 3: Communication 'Plant': no connection to the PLC";
  EXPECT_TRUE(Logged(lost)) << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  ASSERT_TRUE(server->Start());
  EXPECT_TRUE(Watch("level-20-again", 20000, [&](const Picture& p) { return std::abs(LiquidRows(p) - rows20) <= 2; }))
      << Log();
  EXPECT_EQ(1u, Count(lost)) << Log();
  EXPECT_TRUE(process->IsRunning());

  const std::string shot = ::testing::TempDir() + "KdxModbusPlant-final.png";
  Fixtures::SavePng(display->Capture(0, 0, 800, 480), shot);
  EXPECT_EQ(std::string::npos, process->Stderr().find("rror")) << process->Stderr();
}
