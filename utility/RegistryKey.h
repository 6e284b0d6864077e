// An open registry key that closes itself, and the UTF-8 forms of the
// registry calls the runtime makes. Registry failures never raise: a key that
// cannot be opened reads as empty.
#pragma once

#include <string>

#include "platform/wince/Registry.h"

namespace KPN {
namespace Utility {

class RegistryKey {
 public:
  // Opens (or with create, creates) the subkey; when that is refused with
  // ERROR_ACCESS_DENIED the key is opened once more. On failure the key is 0
  // and the flag is cleared.
  RegistryKey(HKEY root, const char* subkey, bool flag, bool create);
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // True and the UTF-8 value when the value exists, is a REG_SZ and fits in
  // 2047 characters.
  bool ReadString(const std::string& name, std::string& value) const;

  HKEY Get() const { return m_key; }
  bool IsOpen() const { return m_key != nullptr; }
  bool GetFlag() const { return m_flag; }

 private:
  HKEY m_key;
  bool m_flag;
};

LONG RegOpenKey(HKEY root, const std::string& subkey, HKEY* result);
LONG RegCreateKey(HKEY root, const std::string& subkey, HKEY* result);
LONG RegQueryValue(HKEY key, const std::string& name, DWORD* type, BYTE* data, DWORD* size);

}  // namespace Utility
}  // namespace KPN
