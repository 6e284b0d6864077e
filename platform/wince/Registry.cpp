#include "platform/wince/Registry.h"

#include "platform/wince/FileLock.h"
#include "platform/wince/FileReplace.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/wince/DeviceDir.h"
#include "platform/wince/PathMap.h"

namespace {

std::string Fold(const std::string& s) { return wince::FoldCase(s); }

struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct Key {
  std::string name;
  std::map<std::string, Key> keys;      // by folded name
  std::map<std::string, Value> values;  // by folded name
};

struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  struct timespec mtime = {0, 0};
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

const char* const kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

// An open key: its root and the folded names of the path below it.
struct OpenKey {
  int root;
  std::vector<std::string> path;
};

struct Registry {
  std::mutex lock;
  std::string file;  // the file the tree was read from
  Stamp stamp;
  Key roots[4];
  std::set<OpenKey*> open;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// --- file format -----------------------------------------------------------
// [HKEY_LOCAL_MACHINE\Path\To\Key]
// "Name"=sz:"text"        a string value (UTF-8, C escapes)
// "Name"=dword:0000000a
// "Name"=hex(3):01,02,ff  any other value, by type
// "" is the key's default value.

std::string Escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof(buf), "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// Reads a quoted text at pos (at the opening quote); pos ends after the
// closing quote.
bool Unquote(const std::string& line, size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < line.size()) {
      c = line[++pos];
      switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x':
          if (pos + 2 < line.size()) {
            out += static_cast<char>(std::stoi(line.substr(pos + 1, 2), nullptr, 16));
            pos += 2;
          }
          break;
        default: out += c;
      }
    } else {
      out += c;
    }
  }
  return false;
}

// A string value is written as text when it is exactly one terminated
// UTF-16 text without embedded NULs; anything else is written as bytes.
bool AsText(const Value& v, std::string& text) {
  if ((v.type != REG_SZ && v.type != REG_EXPAND_SZ) || v.data.size() < 2 || v.data.size() % 2) return false;
  std::u16string units(v.data.size() / 2, u'\0');
  std::memcpy(&units[0], v.data.data(), v.data.size());
  if (units.back() != 0) return false;
  units.pop_back();
  if (units.find(u'\0') != std::u16string::npos) return false;
  text = wince::WideToUtf8(units.c_str());
  return wince::Utf8ToWide(text) == units;
}

void WriteKey(std::ostream& out, const std::string& path, const Key& key) {
  out << "[" << path << "]\n";
  for (const auto& entry : key.values) {
    const Value& v = entry.second;
    out << "\"" << Escape(v.name) << "\"=";
    std::string text;
    if (AsText(v, text)) {
      out << (v.type == REG_SZ ? "sz:\"" : "expand_sz:\"") << Escape(text) << "\"\n";
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
      DWORD d;
      std::memcpy(&d, v.data.data(), 4);
      char buf[16];
      std::snprintf(buf, sizeof(buf), "%08x", d);
      out << "dword:" << buf << "\n";
    } else {
      out << "hex(" << v.type << "):";
      for (size_t i = 0; i < v.data.size(); ++i) {
        char buf[4];
        std::snprintf(buf, sizeof(buf), "%s%02x", i ? "," : "", v.data[i]);
        out << buf;
      }
      out << "\n";
    }
  }
  for (const auto& entry : key.keys) WriteKey(out, path + "\\" + entry.second.name, entry.second);
}

Key* Walk(Key& root, const std::vector<std::string>& names, bool create) {
  Key* key = &root;
  for (const std::string& name : names) {
    auto it = key->keys.find(Fold(name));
    if (it == key->keys.end()) {
      if (!create) return nullptr;
      Key child;
      child.name = name;
      it = key->keys.emplace(Fold(name), child).first;
    }
    key = &it->second;
  }
  return key;
}

std::vector<std::string> SplitKeyPath(const std::string& path) { return wince::SplitNames(path, "\\"); }

void Parse(std::istream& in, Key (&roots)[4]) {
  std::string line;
  Key* key = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      key = nullptr;
      const size_t close = line.rfind(']');
      if (close == std::string::npos) continue;
      std::vector<std::string> names = SplitKeyPath(line.substr(1, close - 1));
      if (names.empty()) continue;
      const std::string rootName = Fold(names[0]);
      names.erase(names.begin());
      for (int r = 0; r < 4; ++r) {
        if (rootName == Fold(kRootNames[r])) {
          key = Walk(roots[r], names, true);
          break;
        }
      }
      continue;
    }
    if (!key) continue;
    size_t pos = 0;
    Value v;
    if (!Unquote(line, pos, v.name) || pos >= line.size() || line[pos] != '=') continue;
    const std::string rest = line.substr(pos + 1);
    std::string text;
    size_t textPos = 0;
    if (rest.compare(0, 3, "sz:") == 0 || rest.compare(0, 10, "expand_sz:") == 0) {
      v.type = rest[0] == 's' ? REG_SZ : REG_EXPAND_SZ;
      textPos = rest.find(':') + 1;
      if (!Unquote(rest, textPos, text)) continue;
      std::u16string units = wince::Utf8ToWide(text);
      units.push_back(u'\0');
      v.data.resize(units.size() * 2);
      std::memcpy(v.data.data(), units.data(), v.data.size());
    } else if (rest.compare(0, 6, "dword:") == 0) {
      v.type = REG_DWORD;
      const DWORD d = static_cast<DWORD>(std::strtoul(rest.c_str() + 6, nullptr, 16));
      v.data.resize(4);
      std::memcpy(v.data.data(), &d, 4);
    } else if (rest.compare(0, 4, "hex(") == 0) {
      char* end = nullptr;
      v.type = static_cast<DWORD>(std::strtoul(rest.c_str() + 4, &end, 10));
      if (!end || std::strncmp(end, "):", 2) != 0) continue;
      for (const char* p = end + 2; *p;) {
        char* next = nullptr;
        const unsigned long b = std::strtoul(p, &next, 16);
        if (next == p) break;
        v.data.push_back(static_cast<BYTE>(b));
        p = *next == ',' ? next + 1 : next;
      }
    } else {
      continue;
    }
    key->values[Fold(v.name)] = v;
  }
}

bool StampOf(const std::string& file, Stamp& stamp) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return false;
  stamp.dev = st.st_dev;
  stamp.ino = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtime = st.st_mtim;
  return true;
}

// Brings the tree up to date with the file (lock held).
void Refresh(Registry& r) {
  const std::string file = wince::DeviceDirName() + "/registry.txt";
  Stamp stamp;
  const bool exists = StampOf(file, stamp);
  if (file == r.file && ((exists && stamp == r.stamp) || (!exists && r.stamp.size == -1))) return;
  // The first reading of a device directory is the program's start there:
  // what writers of the device files left when they were killed goes.
  if (file != r.file) wince::RemoveAbandonedReplacementsIn(wince::DeviceDirName());
  for (Key& root : r.roots) root = Key();
  r.file = file;
  r.stamp = Stamp();
  if (!exists) return;
  std::ifstream in(file, std::ios::binary);
  Parse(in, r.roots);
  r.stamp = stamp;
}

// Writes the tree to a temporary file and moves it over the old one.
LONG Save(Registry& r) {
  if (r.file.empty()) return ERROR_SUCCESS;
  if (!wince::MakeDirectories(wince::DeviceDirName())) return ERROR_ACCESS_DENIED;
  std::ostringstream out;
  for (int i = 0; i < 4; ++i)
    if (!r.roots[i].keys.empty() || !r.roots[i].values.empty()) WriteKey(out, kRootNames[i], r.roots[i]);
  // The registry may hold what only the runtime should read.
  if (!wince::ReplaceFileContents(r.file, out.str(), 0600)) return ERROR_DISK_FULL;
  StampOf(r.file, r.stamp);
  return ERROR_SUCCESS;
}

// Serialises the changes of several processes: the tree is re-read under the
// lock, changed, and written before the lock is released.
class ChangeLock {
 public:
  explicit ChangeLock(Registry& r) : m_lock(LockPath()) { Refresh(r); }

 private:
  static std::string LockPath() {
    try {
      return wince::DevicePath("registry.lock");
    } catch (...) {
      return std::string();
    }
  }
  wince::FileLock m_lock;
};

int RootIndex(HKEY key) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(key);
  return (v >= 0x80000000u && v <= 0x80000003u) ? static_cast<int>(v - 0x80000000u) : -1;
}

// The root and path of a handle (lock held); false for an invalid handle.
bool Resolve(Registry& r, HKEY key, OpenKey& out) {
  const int root = RootIndex(key);
  if (root >= 0) {
    out.root = root;
    out.path.clear();
    return true;
  }
  OpenKey* open = reinterpret_cast<OpenKey*>(key);
  if (!r.open.count(open)) return false;
  out = *open;
  return true;
}

std::string ToUtf8(LPCWSTR text) { return text ? wince::WideToUtf8(text) : std::string(); }

LONG OpenOrCreate(HKEY key, LPCWSTR subKey, bool create, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::unique_ptr<ChangeLock> change;
  if (create)
    change.reset(new ChangeLock(r));
  else
    Refresh(r);
  OpenKey base;
  if (!Resolve(r, key, base)) return ERROR_INVALID_HANDLE;
  Key* parent = Walk(r.roots[base.root], base.path, false);
  if (!parent) return ERROR_KEY_DELETED;
  const std::vector<std::string> names = SplitKeyPath(ToUtf8(subKey));
  Key* found = Walk(*parent, names, false);
  if (!found && !create) return ERROR_FILE_NOT_FOUND;
  if (disposition) *disposition = found ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  if (!found) {
    Walk(*parent, names, true);
    const LONG saved = Save(r);
    if (saved != ERROR_SUCCESS) return saved;
  }
  OpenKey* open = new OpenKey(base);
  for (const std::string& n : names) open->path.push_back(Fold(n));
  r.open.insert(open);
  *result = reinterpret_cast<HKEY>(open);
  return ERROR_SUCCESS;
}

// Runs f on the key of a handle, with the tree up to date; a change is saved.
template <typename F>
LONG WithKey(HKEY key, bool change, F f) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::unique_ptr<ChangeLock> lock;
  if (change)
    lock.reset(new ChangeLock(r));
  else
    Refresh(r);
  OpenKey open;
  if (!Resolve(r, key, open)) return ERROR_INVALID_HANDLE;
  Key* k = Walk(r.roots[open.root], open.path, false);
  if (!k) return ERROR_KEY_DELETED;
  const LONG result = f(*k);
  if (change && result == ERROR_SUCCESS) return Save(r);
  return result;
}

// Copies a name into a caller's buffer of length characters (terminator
// included).
LONG CopyName(const std::string& name, LPWSTR buffer, LPDWORD length) {
  const std::u16string wide = wince::Utf8ToWide(name);
  if (!length) return ERROR_INVALID_PARAMETER;
  if (!buffer || *length <= wide.size()) {
    *length = static_cast<DWORD>(wide.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  *length = static_cast<DWORD>(wide.size());
  return ERROR_SUCCESS;
}

LONG CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = v.type;
  if (!data) {
    if (size) *size = static_cast<DWORD>(v.data.size());
    return ERROR_SUCCESS;
  }
  if (!size) return ERROR_INVALID_PARAMETER;
  if (*size < v.data.size()) {
    *size = static_cast<DWORD>(v.data.size());
    return ERROR_MORE_DATA;
  }
  if (!v.data.empty()) std::memcpy(data, v.data.data(), v.data.size());
  *size = static_cast<DWORD>(v.data.size());
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  return OpenOrCreate(key, subKey, false, result, nullptr);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
  return OpenOrCreate(key, subKey, true, result, disposition);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  const std::string name = Fold(ToUtf8(valueName));
  return WithKey(key, false, [&](Key& k) -> LONG {
    auto it = k.values.find(name);
    if (it == k.values.end()) return ERROR_FILE_NOT_FOUND;
    return CopyData(it->second, type, data, dataSize);
  });
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  Value v;
  v.name = ToUtf8(valueName);
  v.type = type;
  if (dataSize) v.data.assign(data, data + dataSize);
  return WithKey(key, true, [&](Key& k) -> LONG {
    k.values[Fold(v.name)] = v;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  const std::string name = Fold(ToUtf8(valueName));
  return WithKey(key, true,
                 [&](Key& k) -> LONG { return k.values.erase(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  std::vector<std::string> names = SplitKeyPath(ToUtf8(subKey));
  if (names.empty()) return ERROR_BADKEY;
  const std::string last = Fold(names.back());
  names.pop_back();
  return WithKey(key, true, [&](Key& k) -> LONG {
    Key* parent = Walk(k, names, false);
    return parent && parent->keys.erase(last) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR keyClass,
                   LPDWORD classLength, LPFILETIME lastWriteTime) {
  return WithKey(key, false, [&](Key& k) -> LONG {
    if (index >= k.keys.size()) return ERROR_NO_MORE_ITEMS;
    auto it = k.keys.begin();
    std::advance(it, index);
    if (keyClass && classLength && *classLength > 0) keyClass[0] = 0;
    if (classLength) *classLength = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
    return CopyName(it->second.name, name, nameLength);
  });
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  return WithKey(key, false, [&](Key& k) -> LONG {
    if (index >= k.values.size()) return ERROR_NO_MORE_ITEMS;
    auto it = k.values.begin();
    std::advance(it, index);
    const LONG named = CopyName(it->second.name, name, nameLength);
    if (named != ERROR_SUCCESS) return named;
    return CopyData(it->second, type, data, dataSize);
  });
}

LONG RegFlushKey(HKEY key) {
  return WithKey(key, false, [](Key&) -> LONG { return ERROR_SUCCESS; });
}

LONG RegCloseKey(HKEY key) {
  if (RootIndex(key) >= 0) return ERROR_SUCCESS;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  OpenKey* open = reinterpret_cast<OpenKey*>(key);
  if (!r.open.erase(open)) return ERROR_INVALID_HANDLE;
  delete open;
  return ERROR_SUCCESS;
}
