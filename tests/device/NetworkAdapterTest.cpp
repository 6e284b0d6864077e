#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "device/NetworkAdapterSettings.h"

namespace {

class NetworkAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-net-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("KAVENO_DEVICE_DIR", dir.c_str(), 1);
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Comm\\ENET1\\Parms\\TcpIp", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &settings,
                    nullptr);
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Comm\\ENET1\\Parms", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &adapterKey,
                    nullptr);
    adapter.Init(0);
  }
  void TearDown() override {
    adapter.Release();
    RegCloseKey(settings);
    RegCloseKey(adapterKey);
    unsetenv("KAVENO_DEVICE_DIR");
    boost::filesystem::remove_all(dir);
  }
  void Put(HKEY key, const char16_t* name, DWORD type, const std::u16string& data) {
    RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size() * 2));
  }
  std::u16string Get(const char16_t* name, DWORD expectedType) {
    char16_t buffer[128] = {};
    DWORD type = 0, size = sizeof(buffer) - 2;
    if (RegQueryValueExW(settings, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != expectedType)
      return u"<missing>";
    return std::u16string(buffer, size / 2);
  }
  std::string dir;
  HKEY settings = nullptr, adapterKey = nullptr;
  NetworkAdapterSettings adapter;
};

}  // namespace

TEST_F(NetworkAdapterTest, DhcpSwitchReadsOnUnlessAFourByteZero) {
  bool on = false;
  ASSERT_EQ(adapter.GetDhcpEnabled(&on), HWAPI_Success);
  EXPECT_TRUE(on);  // missing
  Put(settings, u"EnableDHCP", REG_SZ, std::u16string(u"0\0", 2));
  adapter.GetDhcpEnabled(&on);
  EXPECT_TRUE(on);  // stored as a string
  ASSERT_EQ(adapter.SetDhcpEnabled(false), HWAPI_Success);
  adapter.GetDhcpEnabled(&on);
  EXPECT_FALSE(on);
  EXPECT_EQ(adapter.GetDhcpEnabled(nullptr), HWAPI_InvalidArgument);
}

TEST_F(NetworkAdapterTest, MacAddressTable) {
  const struct {
    const char16_t* text;
    HWAPI_Result result;
  } cases[] = {{u"00-11-22-33-44-55", HWAPI_Success}, {u"00-11-22", HWAPI_Failure}};
  for (auto c : cases) {
    Put(adapterKey, u"NetWorkAddress", REG_SZ, std::u16string(c.text) + u'\0');
    uint8_t mac[6] = {};
    EXPECT_EQ(adapter.GetMacAddress(6, mac), c.result);
    if (c.result == HWAPI_Success) {
      EXPECT_EQ(std::vector<uint8_t>(mac, mac + 6), (std::vector<uint8_t>{0, 0x11, 0x22, 0x33, 0x44, 0x55}));
    }
  }
  uint8_t mac[6];
  EXPECT_EQ(adapter.GetMacAddress(5, mac), HWAPI_InvalidArgument);
}

TEST_F(NetworkAdapterTest, AddressesAreWrittenAsDottedQuads) {
  const uint8_t ip[8] = {10, 1, 168, 192, 0, 255, 255, 255};
  ASSERT_EQ(adapter.SetIpAddress(ip), HWAPI_Success);
  EXPECT_EQ(Get(u"IPAddress", REG_SZ), std::u16string(u"192.168.1.10\0", 13));
  EXPECT_EQ(Get(u"SubnetMask", REG_SZ), std::u16string(u"255.255.255.0\0", 14));
  const uint8_t servers[20] = {1, 1, 168, 192, 8, 8, 8, 8, 4, 4, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(adapter.SetGatewayDnsWins(servers), HWAPI_Success);
  EXPECT_EQ(Get(u"DNS", REG_MULTI_SZ), std::u16string(u"8.8.8.8\0"
                                                      u"8.8.4.4\0\0",
                                                      17));
  EXPECT_EQ(Get(u"DefaultGateway", REG_MULTI_SZ), std::u16string(u"192.168.1.1\0\0", 13));
}

TEST_F(NetworkAdapterTest, ServerPairFromAPlainString) {
  adapter.SetDhcpEnabled(false);
  Put(settings, u"DNS", REG_SZ, std::u16string(u"10.0.0.1\0", 9));
  Put(settings, u"WINS", REG_MULTI_SZ,
      std::u16string(u"300.1.1.1\0"
                     u"1.2.3.4\0\0",
                     20));
  uint8_t block[20];
  if (adapter.GetGatewayDnsWins(block) == HWAPI_Failure) GTEST_SKIP() << "the host has no network interface";
  EXPECT_EQ(std::vector<uint8_t>(block + 4, block + 12), (std::vector<uint8_t>{1, 0, 0, 10, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(block + 12, block + 20), (std::vector<uint8_t>{0, 0, 0, 0, 4, 3, 2, 1}));
}

TEST_F(NetworkAdapterTest, DottedQuadParsing) {
  const struct {
    const char16_t* text;
    bool ok;
    uint8_t first;
  } cases[] = {{u"10.0.0.1", true, 10}, {u"300.1.1.1", false, 0}, {u"", false, 0},        {u"1.2.3", false, 0},
               {u"1.2.x.4", false, 0},  {u"..1.2", true, 0},      {u"1.2.3.4.5", true, 1}};
  for (auto c : cases) {
    uint8_t bytes[4] = {};
    EXPECT_EQ(NetworkAdapterSettings::ParseDottedQuad(c.text, bytes), c.ok) << std::string(c.text, c.text + 1);
    EXPECT_EQ(bytes[3], c.first);
  }
}

TEST_F(NetworkAdapterTest, SlotsAndTheNullAdapter) {
  EXPECT_EQ(HWAPI_NetworkOpen(2), HWAPI_InvalidArgument);
  EXPECT_EQ(HWAPI_NetworkClose(2), HWAPI_InvalidArgument);
  uint8_t block[8];
  EXPECT_EQ(HWAPI_NetworkGetIpAddress(1, block), HWAPI_DeviceNotPresent);
  ASSERT_EQ(HWAPI_NetworkOpen(0), HWAPI_Success);
  bool on = false;
  EXPECT_EQ(HWAPI_NetworkAdapter(0).GetDhcpEnabled(&on), HWAPI_Success);
  EXPECT_EQ(HWAPI_NetworkClose(0), HWAPI_Success);
  EXPECT_EQ(HWAPI_NetworkAdapter(0).GetDhcpEnabled(&on), HWAPI_DeviceNotPresent);
}

TEST_F(NetworkAdapterTest, MissingKeysFailOnUse) {
  NetworkAdapterSettings second;
  second.Init(1);
  bool on = false;
  EXPECT_EQ(second.GetDhcpEnabled(&on), HWAPI_Failure);
  EXPECT_EQ(second.SetDhcpEnabled(true), HWAPI_Failure);
  uint8_t mac[6];
  EXPECT_EQ(second.GetMacAddress(6, mac), HWAPI_Failure);
}
