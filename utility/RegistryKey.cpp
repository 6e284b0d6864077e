/*
 * Converts UTF-8 names to UTF-16 for the wide registry calls and returns their result codes
 * unchanged. RegistryKey builds on these: the constructor settles whether there is a key,
 * ReadString needs an open one, and the destructor closes it. Failure shows only as a null key or
 * a false return.
 */
#include "utility/RegistryKey.h"

#include <vector>

#include "utility/Charset.h"

namespace KPN {
namespace Utility {

LONG RegOpenKey(HKEY root, const std::string& subkey, HKEY* result) {
  return RegOpenKeyExW(root, ToUtf16(subkey).c_str(), 0, 0, result);
}

LONG RegCreateKey(HKEY root, const std::string& subkey, HKEY* result) {
  DWORD disposition = 0;
  WCHAR noClass[1] = {0};
  return RegCreateKeyExW(root, ToUtf16(subkey).c_str(), 0, noClass, 0, 0, nullptr, result, &disposition);
}

LONG RegQueryValue(HKEY key, const std::string& name, DWORD* type, BYTE* data, DWORD* size) {
  return RegQueryValueExW(key, ToUtf16(name).c_str(), nullptr, type, data, size);
}

RegistryKey::RegistryKey(HKEY root, const char* subkey, bool flag, bool create) : m_key(nullptr), m_flag(flag) {
  const std::string path = subkey ? subkey : "";
  LONG result = create ? RegCreateKey(root, path, &m_key) : RegOpenKey(root, path, &m_key);
  // A refused create can still mean an existing key that may be opened, so this try only opens.
  if (result == static_cast<LONG>(ERROR_ACCESS_DENIED)) result = RegOpenKey(root, path, &m_key);
  if (result != static_cast<LONG>(ERROR_SUCCESS)) {
    m_key = nullptr;
    m_flag = false;
  }
}

RegistryKey::~RegistryKey() {
  if (m_key) RegCloseKey(m_key);
}

bool RegistryKey::ReadString(const std::string& name, std::string& value) const {
  if (!m_key) return false;
  DWORD type = 0;
  DWORD size = 4096;
  if (RegQueryValue(m_key, name, &type, nullptr, &size) != static_cast<LONG>(ERROR_SUCCESS) || type != REG_SZ)
    return false;
  // Room for 2048 units and one more terminator that the query never fills.
  std::vector<WCHAR> buffer(4097, 0);
  // The first query may have changed size, so the limit is set again: 4096 bytes are 2048 UTF-16
  // units. The type is checked again too, since the value can change between the calls.
  size = 4096;
  if (RegQueryValue(m_key, name, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
          static_cast<LONG>(ERROR_SUCCESS) ||
      type != REG_SZ)
    return false;
  value = ToUtf8(std::u16string(buffer.data()));
  return true;
}

}  // namespace Utility
}  // namespace KPN
