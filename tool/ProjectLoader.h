// Loads the tag part of a compiled project the way the runtime does, in
// the tool's mode (tag names always, no screens or texts), and lets the
// communications run. Keeps what the tests of a run need: the facade and
// the name of every registered tag.
#pragma once

#include "tool/TestRunner.h"

#include <map>
#include <memory>
#include <string>

class Project;
class Value;

namespace KPN {
namespace DeSer {
class TagServicesAbs;
class Factory;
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
    enum Result { Loaded = 0, LoadFailed = 2, NoProjectFile = 6 };

    ProjectLoader();
    ~ProjectLoader();

    // `directory` ends with a separator.
    Result Load(const std::string& directory);
    // The tag names as the project's communication addresses give them.
    TestRunner::TagNameSource GetNameSource() const;
    bool HasTagNames() const { return !names_.empty(); }

private:
    class Recorder;
    std::unique_ptr<KPN::DeSer::TagServicesAbs> tags_;
    std::unique_ptr<KPN::DeSer::Factory> factory_;
    std::unique_ptr<Project> project_;
    // The registered tags' descriptions live as long as the communications.
    std::shared_ptr<KPN::DeSer::Tag::Deserializer> tagPart_;
    std::unique_ptr<Recorder> recorder_;
    std::map<const DataModel::DataAbs*, std::string> names_;
};

}  // namespace TagProbe
