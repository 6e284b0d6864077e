// Loads the tag part of a compiled project into the facade the way the
// runtime does, in the tool's mode (the table of tag names always, no
// screens or texts), with the runtime's steps around it (remote control,
// user management, touch settings, graph archives), and lets the
// communications run.
#pragma once

#include "tool/TestRunner.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class ConfigAbs;
class Project;
class ProjectAbs;

namespace KPN {
namespace DeSer {
class TagServicesAbs;
class Factory;
class SectionReader;
namespace Tag {
class Deserializer;
}
}  // namespace DeSer
}  // namespace KPN

namespace TagProbe {

class ProjectLoader {
 public:
  struct Hooks {
    // The configuration of the project (the module factory's product).
    boost::function<boost::shared_ptr<ConfigAbs>(ProjectAbs&, const std::string&)> createConfiguration;
    // The start-up trace is written (the tool runs with -debug).
    bool tracing = false;
  };

  ProjectLoader();
  ~ProjectLoader();

  // Loads into the facade from the opened project file; false when the
  // project cannot be loaded (an unreadable table of tag names included).
  // `directory` ends with a separator.
  bool Load(const std::string& directory, const std::uint8_t* header, KPN::DeSer::SectionReader& reader,
            KPN::DeSer::Factory& factory, Project& facade, const Hooks& hooks);

 private:
  std::unique_ptr<KPN::DeSer::TagServicesAbs> m_tags;
  // The registered tags' descriptions live as long as the communications.
  std::shared_ptr<KPN::DeSer::Tag::Deserializer> m_tagPart;
};

// The names of tags as the facade gives them (its table of tag names).
TestRunner::TagNameSource NamesOf(const ProjectAbs& facade);
// Warns the operator, once, when the facade's table of tag names holds no
// entry: the tests run, but their lines carry no names. True when it did.
bool WarnWithoutTagNames(const ProjectAbs& facade);

}  // namespace TagProbe
