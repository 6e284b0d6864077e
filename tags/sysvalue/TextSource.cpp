/*
 * Turns a text id into its text by asking the callbacks of a TextEnvironment, each of which may be
 * empty. ComputeText returns false when it has no text to give, and the caller's string is then
 * unchanged; true can also come with a placeholder such as question marks or dashes.
 * MakeDeviceTextEnvironment sets just the callbacks that the device functions can answer and
 * leaves the others to its caller.
 */
#include "tags/sysvalue/TextSource.h"

#include "utility/Log.h"
#include "utility/Process.h"
#include "utility/SystemInfo.h"

#include <cstdio>
#include <stdexcept>

namespace Tag {
namespace SystemValue {

namespace {

// Accepts both kinds of slash. A path without one is returned whole, and a path that ends in one
// gives an empty string.
std::string AfterLastSlash(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The function ids of the text system values, by the text each gives.
enum TextId : std::uint8_t {
  VersionNumber = 1,
  RuntimeVersion = 2,
  BoardString4 = 3,
  ScreenFileName = 4,
  ScreenName = 5,
  BoardString6 = 7,
  LanguageFileName = 8,
  NameStem = 9,
  FirstDateTime = 11,
  BoardString1 = 12,
  TouchDriverVersion = 13,
  PlatformName = 26,
  NameFirst = 27,
  NameSecond = 28,
  ProgramFolder = 31,
  // 32 to 39 give the empty text.
  FirstEmpty = 32,
  LastEmpty = 39,
  ScreenCaption = 142,
  HostName = 144,
  FirstAddress = 145,
  SecondAddress = 146,
  SecondDateTime = 149,
  InfoText1 = 151,
  InfoText2 = 152,
};

// The platform codes of the environment.
enum PlatformCode { WindowsCE5 = 0, WindowsEC7 = 1, Windows32 = 2, LinuxEmbedded = 3, LinuxDesktop = 4 };

// The slash itself is dropped: /opt/run/app gives /opt/run. Both /app and a plain app give an
// empty string.
std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string PlatformText(int code) {
  switch (code) {
    case WindowsCE5: return "Windows CE5";
    case WindowsEC7: return "Windows EC7";
    case Windows32: return "Windows 32";
    case LinuxEmbedded: return "Linux Embedded";
    case LinuxDesktop: return "Linux Desktop";
    // The exception is not caught in ComputeText, so an unknown code reaches the caller of that
    // function.
    default: throw std::invalid_argument("Unknown platform: <" + std::to_string(code) + ">");
  }
}

// An empty source leaves the text as it was, so false never comes with a half-made result.
template <class F>
bool Take(const F& source, std::string& text) {
  if (!source) {
    return false;
  }
  text = source();
  return true;
}

bool ScreenText(std::uint8_t id, const TextEnvironment& env, std::string& text) {
  if (!env.screenFilePath) {
    return false;
  }
  // An index of -1 stands for no current screen and leads to the default one. If there is no
  // callback for the default either, -1 itself is passed to screenFilePath.
  int index = env.currentScreenId ? env.currentScreenId() : -1;
  if (index == -1 && env.defaultScreenIndex) {
    index = env.defaultScreenIndex();
  }
  std::string name = AfterLastSlash(env.screenFilePath(index));
  // Only the file name id keeps the extension. The others cut at the last dot, so Main_Page.v2.scr
  // gives Main_Page.v2, and the caption also turns underscores into spaces: Main Page.v2.
  if (id != ScreenFileName) {
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
      name.erase(dot);
    }
    if (id == ScreenCaption) {
      for (char& c : name) {
        if (c == '_') {
          c = ' ';
        }
      }
    }
  }
  text = name;
  return true;
}

// Returns true in both cases. The question marks also replace anything boardInfo wrote into the
// text before it failed.
bool BoardText(unsigned n, const TextEnvironment& env, std::string& text) {
  if (!env.boardInfo || !env.boardInfo(n, text)) {
    text = "???";
  }
  return true;
}

}  // namespace

TextEnvironment MakeDeviceTextEnvironment() {
  TextEnvironment env;
  env.hostName = [] { return KPN::Utility::GetHostName(); };
  env.ipAddresses = [] { return KPN::Utility::GetIpAddresses(); };
  env.executablePath = [] { return KPN::Utility::GetExecutablePath(); };
  return env;
}

bool ComputeText(std::uint8_t id, const TextEnvironment& env, std::string& text) {
  switch (id) {
    case VersionNumber: {
      if (!env.versionNumber) {
        return false;
      }
      const std::uint32_t a = env.versionNumber();
      const std::uint32_t b = env.versionNumber();
      char minor[16];
      // Two digits with a leading zero keep the minor part readable as hundredths: 1006 gives
      // 10.06, not 10.6.
      std::snprintf(minor, sizeof minor, "%02u", b % 100);
      text = std::to_string(a / 100) + "." + minor;
      return true;
    }
    case RuntimeVersion: text = "10.6.13 (47549) "; return true;
    case BoardString4: return BoardText(4, env, text);
    case BoardString6: return BoardText(6, env, text);
    case BoardString1: return BoardText(1, env, text);
    case ScreenFileName:
    case ScreenName:
    case ScreenCaption: return ScreenText(id, env, text);
    case LanguageFileName:
      if (!env.languageFilePath) {
        return false;
      }
      text = AfterLastSlash(env.languageFilePath());
      return true;
    case NameStem: return Take(env.nameStem, text);
    case FirstDateTime: return Take(env.firstDateTime, text);
    case SecondDateTime: return Take(env.secondDateTime, text);
    case TouchDriverVersion:
      // As with the board texts, a missing or failing callback gives a placeholder and still
      // counts as a text.
      if (!env.touchDriverVersion || !env.touchDriverVersion(text)) {
        text = "-.--";
      }
      return true;
    case PlatformName:
      if (!env.platformCode) {
        return false;
      }
      text = PlatformText(env.platformCode());
      return true;
    case NameFirst: return Take(env.nameFirst, text);
    case NameSecond: return Take(env.nameSecond, text);
    case ProgramFolder:
      if (!env.executablePath) {
        return false;
      }
      text = DirectoryPart(env.executablePath());
      return true;
    case HostName:
      if (!env.hostName) {
        return false;
      }
      text = env.hostName();
      KPN_LOG(kq::Logger::Log::Info, "SystemValue") << "Device name (hostname):" << text << "\n";
      return true;
    case FirstAddress: {
      const std::vector<std::string> addresses = env.ipAddresses ? env.ipAddresses() : std::vector<std::string>();
      // A missing first address returns false and leaves the text alone, unlike the second address
      // below, which then shows dashes and returns true. The list is tested for being empty before
      // its first entry is read.
      if (addresses.empty() || addresses[0].empty()) {
        KPN_LOG(kq::Logger::Log::Info, "SystemValue") << "Eth1 is not available\n";
        return false;
      }
      text = addresses[0];
      return true;
    }
    case SecondAddress: {
      const std::vector<std::string> addresses = env.ipAddresses ? env.ipAddresses() : std::vector<std::string>();
      // An address list with one entry, an empty second entry and a missing callback all end here.
      if (addresses.size() < 2 || addresses[1].empty()) {
        text = "---";
        KPN_LOG(kq::Logger::Log::Info, "SystemValue") << "Eth2 is not available\n";
        return true;
      }
      text = addresses[1];
      return true;
    }
    case InfoText1: return Take(env.infoText1, text);
    case InfoText2: return Take(env.infoText2, text);
    default:
      // Tested as a range because the enumeration names only its two ends; ids 33 to 38 have no
      // case label. These ids succeed with an empty text, while an unknown id returns false.
      if (id >= FirstEmpty && id <= LastEmpty) {
        text.clear();
        return true;
      }
      return false;
  }
}

}  // namespace SystemValue
}  // namespace Tag
