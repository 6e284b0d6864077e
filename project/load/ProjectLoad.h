#pragma once
// The project load sequence shared by the runtime and the test tool: the
// common header step and the configuration, the tag part (communications,
// tags, registration), the project tables (runtime only), the start of the
// communications, and the settings that follow the load.

#include "project/load/Deserializer.h"
#include "project/web/WebServerSettings.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class ConfigAbs;
class ProjectAbs;

namespace KPN {
namespace DeSer {

class LoadTraceAbs;
class SectionReader;
class TagServicesAbs;
class Factory;

enum class LoadMode {
  Runtime,  // the application's load: header values and project tables
  Tool,     // the test tool's: tag names always, no project tables
};

// The steps of other subsystems the load runs; an empty one does nothing.
struct ProjectLoadHooks {
  boost::function<void(const std::string&)> splashText;
  boost::function<void(ProjectAbs&)> initUserManagement;
  boost::function<void(ProjectAbs&, std::uint16_t, std::uint16_t)> applyTouchSettings;
  boost::function<void(ProjectAbs&)> initGraphArchives;
  // The graph blocks of the trend recording, made once the tags exist.
  boost::function<bool(ProjectAbs&, SectionReader&, const std::uint8_t*)> createGraphBlocks;
  // The configuration of the project (the module factory's product).
  boost::function<boost::shared_ptr<ConfigAbs>(ProjectAbs&, const std::string&)> createConfiguration;
  // The user action log of the runtime, made once the header settings are
  // in the project and before its tags are read.
  boost::function<void(ProjectAbs&)> installUserLog;
  // The runtime's section readers of other subsystems (events, alarms,
  // ...), run among the project tables after the unit conversions.
  boost::function<bool(ProjectAbs&, SectionReader&, const std::uint8_t*)> readProjectTables;
  // The web server the project asks for, and the reader of its MQTT
  // configuration.
  WebServerCreator createWebServer;
  MqttConfigurationReader readMqtt;
  // The start-up trace; null when tracing is off.
  LoadTraceAbs* trace = nullptr;
};

struct ProjectLoadParameters {
  ProjectLoadParameters(const std::string& projectPath, const std::uint8_t* header, SectionReader& reader,
                        Factory& factory, TagServicesAbs& tagServices, LoadMode mode = LoadMode::Runtime);

  std::string projectPath;  // with trailing slash
  // The visualisation name of the opened project file: empty in the
  // runtime process, the VISU of "-visu" in a web visualisation process.
  std::string visualisationName;
  const std::uint8_t* header;
  SectionReader& reader;
  Factory& factory;
  TagServicesAbs& tagServices;
  LoadMode mode;
  ProjectLoadHooks hooks;
  Tag::RegistrationObserverAbs* registrationObserver = nullptr;

  // Results of a successful load.
  boost::shared_ptr<Tag::Q2QServiceStarter> q2qServiceStarter;
  // The tag part: the runtime keeps it for the tag services.
  std::shared_ptr<Tag::Deserializer> tagPart;
};

// The whole load. False after a failure that was reported as a system
// message; exceptions of the readers (damaged sections, identifier errors,
// ShutDownError of a message that ends the start) pass through.
bool LoadProject(ProjectLoadParameters& parameters, ProjectAbs& project);

bool ReadCommonHeader(ProjectLoadParameters& parameters, ProjectAbs& project, bool readTagNames);
// The runtime's header settings, one facade setting each (texts of the
// header's text ids from the project's text map).
void HandHeaderValues(const std::uint8_t* header, ProjectAbs& project);
// The runtime's project tables, in its order: screen table, text tables, id
// lists, trend records; the system values the screens need, font styles,
// unit conversions, value maps, the sections of other subsystems, the web server,
// screen information and tag display formats. False at the first reader
// that fails.
bool ReadProjectTables(ProjectLoadParameters& parameters, ProjectAbs& project, Tag::Deserializer& tagPart);
bool InstallConfiguration(ProjectLoadParameters& parameters, ProjectAbs& project);
// Project name of the header (228 length, 232 offset), up to its first NUL.
std::string ReadProjectFullName(SectionReader& reader, const std::uint8_t* header);
// The same, cut before its last ".".
std::string ReadProjectName(SectionReader& reader, const std::uint8_t* header);
void ApplyProjectSettings(ProjectAbs& project, TagServicesAbs& tagServices);

}  // namespace DeSer
}  // namespace KPN
