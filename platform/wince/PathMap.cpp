#include "platform/wince/PathMap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "platform/wince/DeviceDir.h"

namespace wince {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The entry of a folder whose name equals the wanted one without regard to
// case, or an empty text.
std::string FindIgnoringCase(const std::string& folder, const std::string& wanted) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::string();
  std::string found;
  while (struct dirent* entry = ::readdir(dir)) {
    if (NamesEqualIgnoringCase(entry->d_name, wanted)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool Match(const char* p, const char* n) {
  // Iterative matcher with one back-tracking point per star.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '?' || (*p && *p != '*' && FoldAscii(*p) == FoldAscii(*n))) {
      ++p;
      ++n;
    } else if (*p == '*') {
      star = p++;
      resume = n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

std::string WideToUtf8(const WCHAR* text) {
  std::string out;
  if (!text) return out;
  for (const WCHAR* p = text; *p; ++p) {
    uint32_t cp = *p;
    if (cp >= 0xD800 && cp <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::u16string Utf8ToWide(const std::string& text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80                   ? 0
                : (b >= 0xC2 && b <= 0xDF) ? 1
                : (b >= 0xE0 && b <= 0xEF) ? 2
                : (b >= 0xF0 && b <= 0xF4) ? 3
                                           : -1;
    uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0 && i + extra < text.size() + (extra == 0 ? 1 : 0);
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (c & 0x3F);
    }
    if (ok && ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
               (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))))
      ok = false;
    if (!ok) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string DeviceRoot() {
  const char* env = std::getenv("KAVENO_DEVICE_ROOT");
  std::string root = (env && *env) ? std::string(env) : DeviceDir() + "/root";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  MakeDirectories(root);
  return root;
}

std::vector<std::string> SplitNames(const std::string& path, const char* separators) {
  std::vector<std::string> names;
  std::string::size_type start = path.find_first_not_of(separators);
  while (start != std::string::npos) {
    const std::string::size_type end = path.find_first_of(separators, start);
    names.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? end : path.find_first_not_of(separators, end);
  }
  return names;
}

std::string FoldCase(const std::string& name) {
  std::string out(name);
  for (char& c : out) c = FoldAscii(c);
  return out;
}

bool NamesEqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return Match(pattern.c_str(), name.c_str());
}

std::string ToNativePath(const std::string& path) {
  if (path.empty()) return path;
  const bool absolute = path[0] == '/' || path[0] == '\\';
  std::vector<std::string> parts = SplitNames(path, "/\\");
  std::string result;
  size_t first = 0;
  // A host path that exists as it is written maps to itself: one lstat of
  // the whole path tells so (each folder on the way then exists too),
  // instead of one per name on the way. "." and ".." take the long way.
  bool mapped = false;
  if (absolute && !parts.empty() &&
      std::none_of(parts.begin(), parts.end(), [](const std::string& p) { return p == "." || p == ".."; })) {
    for (const std::string& part : parts) result.append("/").append(part);
    mapped = Exists(result);
    if (mapped)
      first = parts.size();
    else
      result.clear();
  }
  if (absolute && !mapped) {
    if (!parts.empty() && parts[0] != "." && parts[0] != ".." && Exists("/" + parts[0])) {
      result = "/" + parts[0];
      first = 1;
    } else {
      result = DeviceRoot();
      // On the device the root is its own parent: "." and ".." are settled
      // here, so that no device path leads out of the device root.
      std::vector<std::string> kept;
      for (const std::string& part : parts) {
        if (part == "..") {
          if (!kept.empty()) kept.pop_back();
        } else if (part != ".") {
          kept.push_back(part);
        }
      }
      parts.swap(kept);
    }
  }
  bool resolving = true;
  for (size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string next = result.empty() ? part : (result == "/" ? "/" + part : result + "/" + part);
    if (resolving && part != "." && part != ".." && !Exists(next)) {
      const std::string match = FindIgnoringCase(result, part);
      if (!match.empty())
        next = result.empty() ? match : result + "/" + match;
      else
        resolving = false;
    }
    result = next;
  }
  if (result.empty()) result = absolute ? "/" : ".";
  // A trailing separator names a folder; keep it for the callers that care.
  const char last = path[path.size() - 1];
  if ((last == '/' || last == '\\') && result.back() != '/') result += '/';
  return result;
}

}  // namespace wince
