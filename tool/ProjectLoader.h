// Loads the tag part of a compiled project into the facade the way the runtime does, in
// the tool's mode (tag names always, no screens or texts), and lets the
// communications run. Keeps what the tests of a run need: the name of
// every registered tag.
#pragma once

#include "tool/TestRunner.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ConfigAbs;
class Project;
class ProjectAbs;
class Value;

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

namespace DataModel {
class DataAbs;
}

namespace TagProbe {

class ProjectLoader {
public:
    struct Hooks {
        // The configuration of the project (the module factory's product).
        boost::function<boost::shared_ptr<ConfigAbs>(ProjectAbs&, const std::string&)> createConfiguration;
    };

    ProjectLoader();
    ~ProjectLoader();

    // Loads into the facade from the opened project file; false when the
    // project cannot be loaded. `directory` ends with a separator.
    bool Load(const std::string& directory, const std::uint8_t* header, KPN::DeSer::SectionReader& reader,
              KPN::DeSer::Factory& factory, Project& facade, const Hooks& hooks);
    // The tag names as the project's communication addresses give them.
    TestRunner::TagNameSource GetNameSource() const;
    bool HasTagNames() const { return !names_.empty(); }

private:
    class Recorder;
    std::unique_ptr<KPN::DeSer::TagServicesAbs> tags_;
    // The registered tags' descriptions live as long as the communications.
    std::shared_ptr<KPN::DeSer::Tag::Deserializer> tagPart_;
    std::unique_ptr<Recorder> recorder_;
    std::map<const DataModel::DataAbs*, std::string> names_;
};

}  // namespace TagProbe
