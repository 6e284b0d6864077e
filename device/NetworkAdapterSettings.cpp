/*
 * Keeps one settings object per adapter in g_slots and serves the HWAPI_Network functions from it,
 * with g_null answering for a slot that is not open. Init opens the adapter's two registry keys
 * and caches the address and mask of the matching host interface; the other methods work on those
 * handles and that cache. Setters write to the registry, while the address and gateway getters
 * report the host's live values, so a value just set need not be the one read back. Address blocks
 * hold the last octet first throughout, and ToBytes, FormatAddress and ParseDottedQuad keep to
 * that order.
 */
#include "device/NetworkAdapterSettings.h"

#include "platform/wince/SysInfo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Indexed by adapter number, like kAdapterKeys; Init checks the range first.
const char16_t* const kSettingsKeys[] = {u"Comm\\ENET1\\Parms\\TcpIp", u"Comm\\ENET2\\Parms\\TcpIp"};
const char16_t* const kAdapterKeys[] = {u"Comm\\ENET1\\Parms", u"Comm\\ENET2\\Parms"};

// Address bytes hold the first octet in byte 3.
void ToBytes(uint32_t host, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(host >> (8 * i));
}

// The host's n-th IPv4 interface other than loopback stands for adapter n.
bool FindHostInterface(uint32_t adapter, std::string& name, uint8_t* address, uint8_t* mask) {
  wince::HostInterface found;
  if (!wince::FindHostInterface(adapter, found)) return false;
  name = found.name;
  ToBytes(found.address, address);
  if (found.hasMask) ToBytes(found.mask, mask);
  return true;
}

bool FindGateway(const std::string& interface, uint8_t* bytes) {
  uint32_t gateway = 0;
  if (!wince::FindDefaultGateway(interface, gateway)) return false;
  ToBytes(gateway, bytes);
  return true;
}

LONG WriteValue(HKEY key, const char16_t* name, DWORD type, const std::u16string& data) {
  // The byte count covers the whole of data, so callers append the terminating zeros themselves.
  return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size() * sizeof(char16_t)));
}

// A REG_MULTI_SZ value ends each string with a zero and the list with one more.
std::u16string MultiString(const std::u16string& first) { return first + u'\0' + u'\0'; }
std::u16string MultiString(const std::u16string& first, const std::u16string& second) {
  return first + u'\0' + second + u'\0' + u'\0';
}

}  // namespace

HWAPI_Result NetworkAdapterSettings::Init(uint32_t adapter) {
  // HWAPI_NetworkGetIpAddress calls Init on an object already open; without this the earlier key
  // handles would leak.
  Release();
  // A missing key or host interface does not fail Init. The getters and setters test the handle or
  // flag they depend on and return HWAPI_Failure themselves.
  if (adapter < 2) {
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKeys[adapter], 0, KEY_ALL_ACCESS, &m_settingsKey);
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAdapterKeys[adapter], 0, KEY_ALL_ACCESS, &m_adapterKey);
    m_hasAdapter = FindHostInterface(adapter, m_interface, m_address, m_mask);
  }
  return HWAPI_Success;
}

HWAPI_Result NetworkAdapterSettings::Release() {
  if (m_settingsKey) RegCloseKey(m_settingsKey);
  if (m_adapterKey) RegCloseKey(m_adapterKey);
  m_settingsKey = m_adapterKey = nullptr;
  m_hasAdapter = false;
  m_interface.clear();
  return HWAPI_Success;
}

HWAPI_Result NetworkAdapterSettings::GetMacAddress(uint32_t size, uint8_t* mac) {
  if (!m_adapterKey) return HWAPI_Failure;
  if (!mac || size < 6) return HWAPI_InvalidArgument;
  char16_t text[64] = {};
  // One character is held back from the size, so text stays zero-terminated even when the stored
  // string has no terminator.
  DWORD type = 0, bytes = sizeof(text) - sizeof(char16_t);
  if (RegQueryValueExW(m_adapterKey, u"NetWorkAddress", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return HWAPI_Failure;
  std::string narrow;
  // Characters outside ASCII become '?', which is no hex digit, so the scan below rejects them
  // instead of reading a cut-off code.
  for (const char16_t* c = text; *c; ++c) narrow += static_cast<char>(*c < 128 ? *c : '?');
  unsigned short part[6];
  if (std::sscanf(narrow.c_str(), "%hx-%hx-%hx-%hx-%hx-%hx", &part[0], &part[1], &part[2], &part[3], &part[4],
                  &part[5]) != 6)
    return HWAPI_Failure;
  for (int i = 0; i < 6; ++i) mac[i] = static_cast<uint8_t>(part[i]);
  return HWAPI_Success;
}

HWAPI_Result NetworkAdapterSettings::SetDhcpEnabled(bool on) {
  if (!m_settingsKey) return HWAPI_Failure;
  const DWORD value = on ? 1 : 0;
  return RegSetValueExW(m_settingsKey, u"EnableDHCP", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                        sizeof(value)) == ERROR_SUCCESS
             ? HWAPI_Success
             : HWAPI_SystemCallFailed;
}

HWAPI_Result NetworkAdapterSettings::GetDhcpEnabled(bool* on) {
  if (!m_settingsKey) return HWAPI_Failure;
  if (!on) return HWAPI_InvalidArgument;
  DWORD value = 0, type = 0, size = sizeof(value);
  // DHCP counts as on when the value is missing or is not a four-byte REG_DWORD; only a stored 0
  // turns it off.
  const bool read = RegQueryValueExW(m_settingsKey, u"EnableDHCP", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                     &size) == ERROR_SUCCESS &&
                    type == REG_DWORD && size == 4;
  *on = !read || value != 0;
  return HWAPI_Success;
}

HWAPI_Result NetworkAdapterSettings::GetIpAddress(uint8_t* block) {
  if (!m_hasAdapter) return HWAPI_Failure;
  if (!block) return HWAPI_InvalidArgument;
  // Copies what the last Init read from the host; a later change of the address shows only after
  // another Init.
  std::memcpy(block, m_address, 4);
  std::memcpy(block + 4, m_mask, 4);
  return HWAPI_Success;
}

std::u16string NetworkAdapterSettings::FormatAddress(const uint8_t* b) {
  const std::string text =
      std::to_string(b[3]) + "." + std::to_string(b[2]) + "." + std::to_string(b[1]) + "." + std::to_string(b[0]);
  return std::u16string(text.begin(), text.end());
}

bool NetworkAdapterSettings::ParseDottedQuad(const std::u16string& text, uint8_t* bytes) {
  if (text.empty()) return false;
  unsigned parts[4] = {};
  unsigned count = 0, value = 0;
  // Runs one step past the end, where a made-up '.' closes the last part.
  for (std::size_t i = 0; i <= text.size() && count < 4; ++i) {
    const char16_t c = i < text.size() ? text[i] : u'.';
    if (c == u'.') {
      parts[count++] = value;
      value = 0;
    } else if (c >= u'0' && c <= u'9') {
      value = value * 10 + (c - u'0');
      // Checked after every digit, so value stays below 2560 and cannot overflow however long the
      // text is.
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  if (count < 4) return false;
  // The output is written only on success; ReadServerPair relies on this to leave a caller's bytes
  // alone when an entry is not an address.
  for (int i = 0; i < 4; ++i) bytes[3 - i] = static_cast<uint8_t>(parts[i]);
  return true;
}

HWAPI_Result NetworkAdapterSettings::SetIpAddress(const uint8_t* block) {
  if (!m_settingsKey) return HWAPI_Failure;
  if (!block) return HWAPI_InvalidArgument;
  // Both values are written before the results are combined, so a failed address does not keep the
  // mask from being stored.
  const bool address = WriteValue(m_settingsKey, u"IPAddress", REG_SZ, FormatAddress(block) + u'\0') == ERROR_SUCCESS;
  const bool mask = WriteValue(m_settingsKey, u"SubnetMask", REG_SZ, FormatAddress(block + 4) + u'\0') == ERROR_SUCCESS;
  return address && mask ? HWAPI_Success : HWAPI_SystemCallFailed;
}

void NetworkAdapterSettings::ReadServerPair(const char16_t* name, uint8_t* first, uint8_t* second) {
  if (!m_settingsKey) return;
  char16_t buffer[256] = {};
  // Two characters are held back, so the buffer ends in zeros whatever the registry holds.
  DWORD type = 0, size = sizeof(buffer) - 2 * sizeof(char16_t);
  if (RegQueryValueExW(m_settingsKey, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return;
  if (type != REG_SZ && type != REG_MULTI_SZ) return;
  const std::u16string entry(buffer);
  if (entry.empty()) return;
  ParseDottedQuad(entry, first);
  const std::size_t next = entry.size() + 1;
  if (type == REG_MULTI_SZ && next * sizeof(char16_t) < size && buffer[next] != 0)
    ParseDottedQuad(std::u16string(buffer + next), second);
}

HWAPI_Result NetworkAdapterSettings::GetGatewayDnsWins(uint8_t* block) {
  if (!m_hasAdapter) return HWAPI_Failure;
  if (!block) return HWAPI_InvalidArgument;
  std::memset(block, 0, 20);
  bool dhcp = true;
  GetDhcpEnabled(&dhcp);
  ReadServerPair(dhcp ? u"DhcpDNS" : u"DNS", block + 4, block + 8);
  ReadServerPair(dhcp ? u"DhcpWINS" : u"WINS", block + 12, block + 16);
  FindGateway(m_interface, block);
  return HWAPI_Success;
}

HWAPI_Result NetworkAdapterSettings::SetGatewayDnsWins(const uint8_t* block) {
  if (!m_settingsKey) return HWAPI_Failure;
  if (!block) return HWAPI_InvalidArgument;
  bool ok = WriteValue(m_settingsKey, u"DNS", REG_MULTI_SZ,
                       MultiString(FormatAddress(block + 4), FormatAddress(block + 8))) == ERROR_SUCCESS;
  // The write stands before "&& ok", so it is carried out even when an earlier one failed.
  ok = WriteValue(m_settingsKey, u"WINS", REG_MULTI_SZ,
                  MultiString(FormatAddress(block + 12), FormatAddress(block + 16))) == ERROR_SUCCESS &&
       ok;
  ok = WriteValue(m_settingsKey, u"DefaultGateway", REG_MULTI_SZ, MultiString(FormatAddress(block))) == ERROR_SUCCESS &&
       ok;
  return ok ? HWAPI_Success : HWAPI_SystemCallFailed;
}

HWAPI_Result NetworkAdapterSettings::Rebind() {
  if (!m_hasAdapter) return HWAPI_Failure;
  // The host's interfaces are not ours to reconfigure: the settings stay in the registry.
  return HWAPI_SystemCallFailed;
}

namespace {

NetworkAdapterSettingsNull g_null;
std::unique_ptr<NetworkAdapterAbs> g_slots[2];

}  // namespace

NetworkAdapterAbs& HWAPI_NetworkAdapter(uint32_t adapter) {
  if (adapter >= 2 || !g_slots[adapter]) return g_null;
  return *g_slots[adapter];
}

HWAPI_Result HWAPI_NetworkOpen(uint32_t adapter) {
  if (adapter >= 2) return HWAPI_InvalidArgument;
  std::unique_ptr<NetworkAdapterAbs> object(new (std::nothrow) NetworkAdapterSettings());
  if (!object) return HWAPI_AllocationFailure;
  const HWAPI_Result result = object->Init(adapter);
  // The slot changes only after a successful Init. An object already there is deleted, which
  // closes its keys and ends references obtained from HWAPI_NetworkAdapter.
  if (result == HWAPI_Success) g_slots[adapter] = std::move(object);
  return result;
}

HWAPI_Result HWAPI_NetworkClose(uint32_t adapter) {
  if (adapter >= 2) return HWAPI_InvalidArgument;
  g_slots[adapter].reset();
  return HWAPI_Success;
}

HWAPI_Result HWAPI_NetworkGetIpAddress(uint32_t adapter, uint8_t* block) {
  NetworkAdapterAbs& object = HWAPI_NetworkAdapter(adapter);
  // Reads the host's address anew before it is copied. On a closed slot both calls reach the null
  // object and the result is HWAPI_DeviceNotPresent.
  object.Init(adapter);
  return object.GetIpAddress(block);
}
