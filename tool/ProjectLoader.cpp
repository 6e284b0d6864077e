#include "tool/ProjectLoader.h"

#include "app/project/Project.h"
#include "project/file/SectionReader.h"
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

bool ProjectLoader::Load(const std::string& directory, const std::uint8_t* header, KPN::DeSer::SectionReader& reader,
                         KPN::DeSer::Factory& factory, Project& facade, const Hooks& hooks)
{
    tags_.reset(new KPN::DeSer::TagServicesNull(ValueManager::Instance()));
    try {
        KPN::DeSer::ProjectLoadParameters parameters(directory, header, reader, factory, *tags_,
                                                     KPN::DeSer::LoadMode::Tool);
        parameters.registrationObserver = recorder_.get();
        parameters.hooks.createConfiguration = hooks.createConfiguration;
        if (!KPN::DeSer::LoadProject(parameters, facade))
            return false;
        tagPart_ = parameters.tagPart;
    } catch (const std::exception&) {
        return false;
    }
    return true;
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
