#include "tags/sysvalue/TextSource.h"

#include "utility/Log.h"
#include "utility/Process.h"
#include "utility/SystemInfo.h"

#include <cstdio>
#include <stdexcept>

namespace Tag {
namespace SystemValue {

namespace {

std::string AfterLastSlash(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryPart(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string PlatformName(int code)
{
    switch (code) {
    case 0:
        return "Windows CE5";
    case 1:
        return "Windows EC7";
    case 2:
        return "Windows 32";
    case 3:
        return "Linux Embedded";
    case 4:
        return "Linux Desktop";
    default:
        throw std::invalid_argument("Unknown platform: <" + std::to_string(code) + ">");
    }
}

template <class F>
bool Take(const F& source, std::string& text)
{
    if (!source) {
        return false;
    }
    text = source();
    return true;
}

bool ScreenText(std::uint8_t id, const TextEnvironment& env, std::string& text)
{
    if (!env.screenFilePath) {
        return false;
    }
    int index = env.currentScreenId ? env.currentScreenId() : -1;
    if (index == -1 && env.defaultScreenIndex) {
        index = env.defaultScreenIndex();
    }
    std::string name = AfterLastSlash(env.screenFilePath(index));
    if (id != 4) {
        const std::size_t dot = name.find_last_of('.');
        if (dot != std::string::npos) {
            name.erase(dot);
        }
        if (id == 142) {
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

bool BoardText(unsigned n, const TextEnvironment& env, std::string& text)
{
    if (!env.boardInfo || !env.boardInfo(n, text)) {
        text = "???";
    }
    return true;
}

}  // namespace

TextEnvironment MakeDeviceTextEnvironment()
{
    TextEnvironment env;
    env.hostName = [] { return KPN::Utility::GetHostName(); };
    env.ipAddresses = [] { return KPN::Utility::GetIpAddresses(); };
    env.executablePath = [] { return KPN::Utility::GetExecutablePath(); };
    return env;
}

bool ComputeText(std::uint8_t id, const TextEnvironment& env, std::string& text)
{
    switch (id) {
    case 1: {
        if (!env.versionNumber) {
            return false;
        }
        const std::uint32_t a = env.versionNumber();
        const std::uint32_t b = env.versionNumber();
        char minor[16];
        std::snprintf(minor, sizeof minor, "%02u", b % 100);
        text = std::to_string(a / 100) + "." + minor;
        return true;
    }
    case 2:
        text = "10.6.13 (47549) ";
        return true;
    case 3:
        return BoardText(4, env, text);
    case 7:
        return BoardText(6, env, text);
    case 12:
        return BoardText(1, env, text);
    case 4:
    case 5:
    case 142:
        return ScreenText(id, env, text);
    case 8:
        if (!env.languageFilePath) {
            return false;
        }
        text = AfterLastSlash(env.languageFilePath());
        return true;
    case 9:
        return Take(env.nameStem, text);
    case 11:
        return Take(env.firstDateTime, text);
    case 149:
        return Take(env.secondDateTime, text);
    case 13:
        if (!env.touchDriverVersion || !env.touchDriverVersion(text)) {
            text = "-.--";
        }
        return true;
    case 26:
        if (!env.platformCode) {
            return false;
        }
        text = PlatformName(env.platformCode());
        return true;
    case 27:
        return Take(env.nameFirst, text);
    case 28:
        return Take(env.nameSecond, text);
    case 31:
        if (!env.executablePath) {
            return false;
        }
        text = DirectoryPart(env.executablePath());
        return true;
    case 144:
        if (!env.hostName) {
            return false;
        }
        text = env.hostName();
        KPN_LOG(kq::Logger::Log::Info, "SystemValue") << "Device name (hostname):" << text << "\n";
        return true;
    case 145: {
        const std::vector<std::string> addresses = env.ipAddresses ? env.ipAddresses() : std::vector<std::string>();
        if (addresses.empty() || addresses[0].empty()) {
            KPN_LOG(kq::Logger::Log::Info, "SystemValue") << "Eth1 is not available\n";
            return false;
        }
        text = addresses[0];
        return true;
    }
    case 146: {
        const std::vector<std::string> addresses = env.ipAddresses ? env.ipAddresses() : std::vector<std::string>();
        if (addresses.size() < 2 || addresses[1].empty()) {
            text = "---";
            KPN_LOG(kq::Logger::Log::Info, "SystemValue") << "Eth2 is not available\n";
            return true;
        }
        text = addresses[1];
        return true;
    }
    case 151:
        return Take(env.infoText1, text);
    case 152:
        return Take(env.infoText2, text);
    default:
        if (id >= 32 && id <= 39) {
            text.clear();
            return true;
        }
        return false;
    }
}

}  // namespace SystemValue
}  // namespace Tag
