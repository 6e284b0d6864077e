#include "tool/ProjectLoader.h"

#include "app/project/Project.h"
#include "project/file/ProjectFile.h"
#include "project/load/Factory.h"
#include "project/load/ProjectLoad.h"
#include "project/load/TagServicesAbs.h"
#include "project/tags/TagRegistrar.h"
#include "project/values/Value.h"
#include "tags/store/ValueManager.h"

#include "platform/comm/kq/Core/Tag/Descriptions.h"

namespace TagProbe {

class ProjectLoader::Recorder : public KPN::DeSer::Tag::RegistrationObserverAbs {
public:
    explicit Recorder(std::map<const DataModel::DataAbs*, std::string>& names) : names_(names) {}
    void OnTagOffered(std::uint8_t, const kq::Core::Tag::Description& tag, bool) override
    {
        const kq::TagAddressBag* address = tag.GetAddress();
        if (tag.GetData() && address && address->Find("Symbol"))
            names_[tag.GetData()] = address->Get("Symbol");
    }
    void OnRegistrationFinished(std::uint8_t) override {}

private:
    std::map<const DataModel::DataAbs*, std::string>& names_;
};

ProjectLoader::ProjectLoader() : recorder_(new Recorder(names_)) {}

ProjectLoader::~ProjectLoader() = default;

ProjectLoader::Result ProjectLoader::Load(const std::string& directory)
{
    // Without a project file the search raises its message, whose action
    // ends the start.
    try {
        if (KPN::DeSer::GetProjectFilePath(directory, "").empty())
            return NoProjectFile;
    } catch (const std::exception&) {
        return NoProjectFile;
    }
    static int mode = 0;
    project_.reset(new Project(false, false, false, false, &mode));
    tags_.reset(new KPN::DeSer::TagServicesNull(ValueManager::Instance()));
    factory_.reset(new KPN::DeSer::DeserializationFactory);
    try {
        KPN::DeSer::ProjectFile file(directory, "");
        if (!file.Open())
            return LoadFailed;
        KPN::DeSer::ProjectLoadParameters parameters(directory, file.GetHeader(), file.GetReader(), *factory_,
                                                     *tags_, KPN::DeSer::LoadMode::Tool);
        parameters.registrationObserver = recorder_.get();
        if (!KPN::DeSer::LoadProject(parameters, *project_))
            return LoadFailed;
        tagPart_ = parameters.tagPart;
    } catch (const std::exception&) {
        return LoadFailed;
    }
    return Loaded;
}

TestRunner::TagNameSource ProjectLoader::GetNameSource() const
{
    const std::map<const DataModel::DataAbs*, std::string>* names = &names_;
    return [names](const Value& value) {
        auto it = names->find(value.GetData());
        return it == names->end() ? std::string() : it->second;
    };
}

}  // namespace TagProbe
