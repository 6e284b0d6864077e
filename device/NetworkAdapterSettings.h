// The TCP/IP settings of the panel's two Ethernet adapters ("ENET1",
// "ENET2"): DHCP switch, address and mask, gateway, DNS and WINS servers in
// the registry, and the live address read from the host. Changing settings
// writes the registry only; the host's own networking is never touched.
#pragma once

#include <cstdint>
#include <string>

#include "device/Hwapi.h"
#include "platform/wince/Registry.h"

enum : HWAPI_Result { HWAPI_DeviceNotPresent = 15 };

class NetworkAdapterAbs {
 public:
  virtual ~NetworkAdapterAbs() = default;
  virtual HWAPI_Result Init(uint32_t adapter) = 0;
  virtual HWAPI_Result Release() = 0;
  virtual HWAPI_Result GetMacAddress(uint32_t size, uint8_t* mac) = 0;
  virtual HWAPI_Result SetDhcpEnabled(bool on) = 0;
  virtual HWAPI_Result GetDhcpEnabled(bool* on) = 0;
  // IP block: address bytes 0-3, mask bytes 4-7, each last octet first.
  virtual HWAPI_Result GetIpAddress(uint8_t* block) = 0;
  virtual HWAPI_Result SetIpAddress(const uint8_t* block) = 0;
  // Server block: gateway, DNS 1, DNS 2, WINS 1, WINS 2, four bytes each.
  virtual HWAPI_Result GetGatewayDnsWins(uint8_t* block) = 0;
  virtual HWAPI_Result SetGatewayDnsWins(const uint8_t* block) = 0;
  virtual HWAPI_Result Rebind() = 0;
};

class NetworkAdapterSettingsNull : public NetworkAdapterAbs {
 public:
  HWAPI_Result Init(uint32_t) override { return HWAPI_DeviceNotPresent; }
  HWAPI_Result Release() override { return HWAPI_DeviceNotPresent; }
  HWAPI_Result GetMacAddress(uint32_t, uint8_t*) override { return HWAPI_DeviceNotPresent; }
  HWAPI_Result SetDhcpEnabled(bool) override { return HWAPI_DeviceNotPresent; }
  HWAPI_Result GetDhcpEnabled(bool*) override { return HWAPI_DeviceNotPresent; }
  HWAPI_Result GetIpAddress(uint8_t*) override { return HWAPI_DeviceNotPresent; }
  HWAPI_Result SetIpAddress(const uint8_t*) override { return HWAPI_DeviceNotPresent; }
  HWAPI_Result GetGatewayDnsWins(uint8_t*) override { return HWAPI_DeviceNotPresent; }
  HWAPI_Result SetGatewayDnsWins(const uint8_t*) override { return HWAPI_DeviceNotPresent; }
  HWAPI_Result Rebind() override { return HWAPI_DeviceNotPresent; }
};

class NetworkAdapterSettings : public NetworkAdapterAbs {
 public:
  ~NetworkAdapterSettings() override { Release(); }
  HWAPI_Result Init(uint32_t adapter) override;
  HWAPI_Result Release() override;
  HWAPI_Result GetMacAddress(uint32_t size, uint8_t* mac) override;
  HWAPI_Result SetDhcpEnabled(bool on) override;
  HWAPI_Result GetDhcpEnabled(bool* on) override;
  HWAPI_Result GetIpAddress(uint8_t* block) override;
  HWAPI_Result SetIpAddress(const uint8_t* block) override;
  HWAPI_Result GetGatewayDnsWins(uint8_t* block) override;
  HWAPI_Result SetGatewayDnsWins(const uint8_t* block) override;
  HWAPI_Result Rebind() override;

  // Four decimal parts below 256 joined by "."; false otherwise.
  static bool ParseDottedQuad(const std::u16string& text, uint8_t* bytes);
  static std::u16string FormatAddress(const uint8_t* bytes);

 private:
  void ReadServerPair(const char16_t* name, uint8_t* first, uint8_t* second);

  HKEY m_settingsKey = nullptr;
  HKEY m_adapterKey = nullptr;
  bool m_hasAdapter = false;
  std::string m_interface;  // the host interface standing for this adapter
  uint8_t m_address[4] = {};
  uint8_t m_mask[4] = {};
};

HWAPI_Result HWAPI_NetworkOpen(uint32_t adapter);
HWAPI_Result HWAPI_NetworkClose(uint32_t adapter);
HWAPI_Result HWAPI_NetworkGetIpAddress(uint32_t adapter, uint8_t* block);
// The adapter object of a slot (the null object when none is open).
NetworkAdapterAbs& HWAPI_NetworkAdapter(uint32_t adapter);
