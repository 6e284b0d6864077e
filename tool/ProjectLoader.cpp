#include "tool/ProjectLoader.h"

#include "app/project/LoadSteps.h"
#include "app/project/Project.h"
#include "project/file/SectionReader.h"
#include "project/load/Factory.h"
#include "project/load/ProjectLoad.h"
#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"
#include "tags/module/LoadServices.h"
#include "tags/store/TagNameTable.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"
#include "utility/ShowMessageBox.h"

namespace TagProbe {

ProjectLoader::ProjectLoader() = default;

ProjectLoader::~ProjectLoader() = default;

bool ProjectLoader::Load(const std::string& directory, const std::uint8_t* header, KPN::DeSer::SectionReader& reader,
                         KPN::DeSer::Factory& factory, Project& facade, const Hooks& hooks) {
  // The runtime's tag services with plain system values and no gateways:
  // the tool reads tags, it does not keep them in step.
  m_tags.reset(new Tag::LoadServices(ValueManager::Instance(), nullptr, nullptr));
  try {
    KPN::DeSer::ProjectLoadParameters parameters(directory, header, reader, factory, *m_tags,
                                                 KPN::DeSer::LoadMode::Tool);
    App::SetCommonLoadSteps(parameters.hooks, hooks.tracing);
    parameters.hooks.createConfiguration = hooks.createConfiguration;
    if (!KPN::DeSer::LoadProject(parameters, facade)) return false;
    m_tagPart = parameters.tagPart;
  } catch (const std::exception& e) {
    // A failed load is the operator's to see, as in the runtime.
    KPN_LOG(kq::Logger::Log::Error, "TagProbe") << "Project load failed: " << e.what() << "\n";
    SystemMessage::Error(e.what(), SystemMessage::ActionContinue);
    return false;
  }
  return true;
}

TestRunner::TagNameSource NamesOf(const ProjectAbs& facade) {
  const ProjectAbs* names = &facade;
  return [names](const Value& value) {
    // Filled in place and returned as it is, not copied.
    std::string name;
    names->GetTagDisplayName(name, &value);
    return name;
  };
}

bool WarnWithoutTagNames(const ProjectAbs& facade) {
  if (facade.GetTagNameTable().GetNodeCount() != 0) return false;
  KPN::Utility::ShowMessageBox("TagProbe",
                               "Names of tags are not available for the project. To allow displaying names "
                               "of tags, you need to compile the project with UserLogger active.",
                               KPN::Utility::System::MT::Type(0x105));
  return true;
}

}  // namespace TagProbe
