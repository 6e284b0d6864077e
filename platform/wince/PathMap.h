// Maps the paths the runtime hands to the file calls onto Linux paths.
//
// Both "\" and "/" separate. An absolute path whose first component exists
// at the Linux root ("/tmp/x", "/home/u/p") is a native path; any other
// absolute path is a device path ("\Storage Card\x", "\Windows\f") and lies
// below the device root. Relative paths are relative to the working folder.
// Because the panel's file system ignores case, a component that does not
// exist as written is matched against its folder without regard to case.
#pragma once

#include <string>
#include <vector>

#include "platform/wince/WinTypes.h"

namespace wince {

// UTF-16 (as the wide calls take it, NUL-terminated) to UTF-8 and back.
// Unpaired surrogates and invalid bytes become U+FFFD.
std::string WideToUtf8(const WCHAR* text);
std::u16string Utf8ToWide(const std::string& text);

// The folder under which device paths lie: KAVENO_DEVICE_ROOT when set,
// otherwise "root" in the device directory. Created on demand.
std::string DeviceRoot();

// The Linux path of a UTF-8 path of the runtime. Existing components are
// matched without regard to case; the first component that matches nothing
// and everything after it are kept as written (a file about to be created).
std::string ToNativePath(const std::string& path);

// The non-empty names of a path, split at any of the separator characters.
std::vector<std::string> SplitNames(const std::string& path, const char* separators);

// ASCII letters lower-cased; the case folding of every name comparison here.
std::string FoldCase(const std::string& name);

// Case-insensitive comparison of two UTF-8 names (ASCII letters fold).
bool NamesEqualIgnoringCase(const std::string& a, const std::string& b);

// Wildcard match of a name against a pattern of the find calls: "*" any run,
// "?" one character, case ignored; "*.*" matches every name, also one
// without a dot.
bool MatchesWildcard(const std::string& pattern, const std::string& name);

}  // namespace wince
