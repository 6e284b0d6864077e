#pragma once
// What the project says about the process's web server: whether the JSON
// tag interface, MQTT and the web visualisation are on, the web folder's
// mount, and the hyp tag tree with its access profiles. The load fills one
// record and hands it to the web server's creator, which keeps the tree.
//
// The project format's names for these fields: "interface on" is apiEnabled,
// "first web root" defaultDocument, "second web root" mountPoint (in use:
// mountEnabled), the "access model" (node map and profile map) the tag tree.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class ProjectAbs;

namespace KPN {
namespace DeSer {
class SectionReader;
class StringMap;
struct MqttConfiguration;
}  // namespace DeSer
}  // namespace KPN

namespace WebInterface {

class HypTagTree;

struct WebSettings {
  // With an empty tag tree, which the load fills.
  WebSettings();

  // At least one access profile, or MQTT.
  bool apiEnabled = false;
  bool mqttEnabled = false;
  bool visuEnabled = false;
  // Shared with the JSON tag interface, which outlives the record.
  boost::shared_ptr<HypTagTree> tagTree;
  // Texts of the project that begin with "/".
  std::string defaultDocument;
  std::string mountPoint;
  bool mountEnabled = false;
  // The runtime runs under the automated test (-atftest).
  bool atfTest = false;
  // Made by the MQTT reader when MQTT is on; the MQTT client keeps it.
  boost::shared_ptr<KPN::DeSer::MqttConfiguration> mqttConfiguration;
};

}  // namespace WebInterface

namespace KPN {
namespace DeSer {

// Reads the MQTT configuration sections (the tag services' reader) with the
// project's texts into a new configuration; false when they are incomplete.
using MqttConfigurationReader =
    boost::function<bool(SectionReader&, const std::uint8_t*, const StringMap&, boost::shared_ptr<MqttConfiguration>&)>;
// Creates the process's web server with the settings.
using WebServerCreator = boost::function<void(const WebInterface::WebSettings&)>;

// The tag tree and the profiles with their rights, into the settings' tree.
bool ReadWebAccessRights(SectionReader& reader, const std::uint8_t* header, const StringMap& texts,
                         WebInterface::WebSettings& settings);
bool ReadWebServerSettings(SectionReader& reader, const std::uint8_t* header, ProjectAbs& project,
                           const StringMap& texts, WebInterface::WebSettings& settings,
                           const MqttConfigurationReader& readMqtt);
// Creates the web server when anything of it is on; always true.
bool SetUpWebServer(SectionReader& reader, const std::uint8_t* header, ProjectAbs& project, const StringMap& texts,
                    const MqttConfigurationReader& readMqtt, const WebServerCreator& create);

}  // namespace DeSer
}  // namespace KPN
