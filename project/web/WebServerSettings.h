#pragma once
// What the project says about the process's web server: whether the JSON
// tag interface, MQTT and the web visualisation are on, the web roots, and
// the access model (tag tree with per-profile rights, profiles with their
// derived keys).

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/unordered_map.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ProjectAbs;

namespace KPN {
namespace DeSer {
class SectionReader;
class StringMap;
}  // namespace DeSer
}  // namespace KPN

namespace WebInterface {

struct HypTagTree {
    std::uint32_t value = 0;
    std::uint32_t id = 0;
    std::uint32_t parent = 0xFFFFFFFF;
    std::vector<bool> firstRights;
    std::vector<bool> secondRights;
    std::vector<std::uint32_t> children;
};

struct HypProfile {
    std::uint32_t number = 0;
    std::string name;
    std::vector<std::uint8_t> key;   // 16 bytes
    std::vector<std::uint8_t> salt;  // 16 bytes
};

struct AccessModel {
    std::map<std::uint32_t, HypTagTree> tree;
    boost::unordered_map<std::string, HypProfile> profiles;
};

struct ServerSettings {
    bool interfaceOn = false;
    bool mqttOn = false;
    bool webVisualisationOn = false;
    bool secondRootInUse = false;
    bool atfTest = false;
    std::string firstRoot;
    std::string secondRoot;
    boost::shared_ptr<AccessModel> accessModel{new AccessModel()};
};

}  // namespace WebInterface

namespace KPN {
namespace DeSer {

// Reads the MQTT configuration sections (the tag services' reader).
using MqttConfigurationReader = boost::function<bool(SectionReader&, const std::uint8_t*, ProjectAbs&)>;
// Creates the process's web server with the settings.
using WebServerCreator = boost::function<void(const WebInterface::ServerSettings&)>;

bool ReadWebAccessRights(SectionReader& reader, const std::uint8_t* header, const StringMap& texts,
                         WebInterface::ServerSettings& settings);
bool ReadWebServerSettings(SectionReader& reader, const std::uint8_t* header, ProjectAbs& project,
                           const StringMap& texts, WebInterface::ServerSettings& settings,
                           const MqttConfigurationReader& readMqtt);
// Creates the web server when anything of it is on; always true.
bool SetUpWebServer(SectionReader& reader, const std::uint8_t* header, ProjectAbs& project, const StringMap& texts,
                    const MqttConfigurationReader& readMqtt, const WebServerCreator& create);

}  // namespace DeSer
}  // namespace KPN
