#include "app/project/LoadSteps.h"

#include "app/factory/FactoryAbs.h"
#include "app/project/Project.h"
#include "controls/params/ParameterListData.h"
#include "device/RemoteControl.h"
#include "device/Touchscreen.h"
#include "device/Trace.h"
#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "project/file/StringMap.h"
#include "project/load/LoadTraceAbs.h"
#include "project/load/ProjectLoad.h"
#include "project/values/ValueStoreAbs.h"
#include "recipe/RecipeManager.h"
#include "script/EventManager.h"
#include "sysmsg/SettingsTable.h"
#include "sysmsg/SystemMessage.h"
#include "script/ScriptManagerAbs.h"
#include "tags/mqtt/MqttConfigurationReader.h"
#include "trend/GraphBlockManager.h"
#include "users/UserManagement.h"
#include "utility/Log.h"
#include "web/WebServerInstance.h"

#include <boost/make_shared.hpp>

#include <map>

namespace App {

namespace {

class DeviceLoadTrace : public KPN::DeSer::LoadTraceAbs {
 public:
  void StartTimer() override { KPN::Utility::Trace::StartTimer(); }
  void Write(const std::string& text) override { KPN::Utility::Trace::Write(text); }
  void StartMemoryTrace() override { KPN::Utility::Trace::StartMemoryTrace(); }
  void StopMemoryTrace(const std::string& label) override { KPN::Utility::Trace::StopMemoryTrace(label); }
  void WriteMemoryStatus(const std::string& label) override { KPN::Utility::Trace::WriteMemoryStatus(label); }
};

// The process's user management exists from here on; it reads its users
// once the project's tables are in.
void InitUserManagement(ProjectAbs&) { Usermanagement::GetUserManagement(); }

void ApplyTouchSettings(ProjectAbs& project, std::uint16_t first, std::uint16_t second) {
  if (KPN::Touch::Touchscreen* touch = project.GetTouchService()) touch->SetProjectSettings(first, second);
}

void InitGraphArchives(ProjectAbs& project) {
  if (GraphBlockManager* graphs = project.GetGraphBlockManager()) graphs->InitGraphArchives();
}

bool CreateGraphBlocks(ProjectAbs& project, KPN::DeSer::SectionReader& reader, const std::uint8_t* header) {
  GraphBlockManager* graphs = project.GetGraphBlockManager();
  return !graphs || graphs->CreateGraphBlocks(reader, header);
}

// The scripts and events of the project, read once every tag exists.
bool ReadEvents(ProjectAbs& project, KPN::DeSer::SectionReader& reader, const std::uint8_t* header) {
  EventManagerAbs* events = project.GetEventManager();
  return !events || events->Deserialize(reader, header);
}

// The MQTT sections into a new configuration, whose tags are those of the
// process's value store. The load's texts go when it ends: the texts that
// payloads are built from later (templates, text placeholders) are kept.
bool ReadMqtt(KPN::DeSer::SectionReader& reader, const std::uint8_t* header, const KPN::DeSer::StringMap& texts,
              boost::shared_ptr<KPN::DeSer::MqttConfiguration>& configuration) {
  configuration = boost::make_shared<KPN::DeSer::MqttConfiguration>();
  KPN::DeSer::MqttSources sources;
  sources.text = [&texts](std::uint32_t id) { return texts.Get(id); };
  sources.tag = [](std::uint32_t id) -> Value* {
    ValueStoreAbs* store = ValueStoreAbs::Installed();
    return store ? store->GetValue(id) : nullptr;
  };
  const bool complete = KPN::DeSer::ReadMqttConfiguration(reader, header, sources, *configuration);
  auto kept = boost::make_shared<std::map<std::uint32_t, std::string>>();
  for (const auto& message : configuration->messagesOut)
    if (message) (*kept)[message->templateTextId] = texts.Get(message->templateTextId);
  for (const auto& placeholder : configuration->placeholders)
    if (placeholder && placeholder->kind == KPN::DeSer::MqttDataKind::Text)
      (*kept)[placeholder->low] = texts.Get(placeholder->low);
  configuration->sources.text = [kept](std::uint32_t id) {
    const auto found = kept->find(id);
    return found == kept->end() ? std::string() : found->second;
  };
  KPN_LOG(kq::Logger::Log::Info, "Trace")
      << "MQTT configuration: " << configuration->brokers.size() << " broker connections, "
      << configuration->messageOutConfigs.size() << " outgoing and " << configuration->messagesIn.size()
      << " incoming messages" << (complete ? "" : " (incomplete)") << "\n";
  return complete;
}

// The record of the web server, which the mode's factory fills as the
// project's web settings ask.
void CreateWebServer(Factory::FactoryAbs* factory, const WebInterface::WebSettings& settings) {
  WebInterface::WebServerInstance* record = WebInterface::WebServerInstance::Create();
  if (factory && !factory->CreateWebServer(*record, settings)) {
    KPN_LOG(kq::Logger::Log::Error, "Web") << "The web server of the project cannot be set up.\n";
  }
}

// The script section, read by the process's script manager (when its
// factory makes one).
bool ReadScripts(ProjectAbs& project, KPN::DeSer::SectionReader& reader, const std::uint8_t* header) {
  const boost::shared_ptr<Factory::FactoryAbs> factory = project.GetModuleFactory();
  ScriptManagerAbs* scripts = factory ? factory->GetScriptManager(project) : nullptr;
  return !scripts || scripts->Deserialize(reader, header);
}

// The parameter entries: after the unit conversions, before the recipes.
bool ReadParameterLists(ProjectAbs& project, KPN::DeSer::SectionReader& reader, const std::uint8_t* header) {
  KPN::Controls::ParameterListData* lists = project.GetParameterListData();
  return !lists || lists->Load(reader.Stream(), header, project.GetConversionTable(), &project.GetFontStyleTable());
}

// The recipe definitions, then the start-up check of the recipe files.
bool ReadRecipes(ProjectAbs& project, KPN::DeSer::SectionReader& reader, const std::uint8_t* header) {
  RecipeManager* recipes = project.GetRecipeManager();
  return !recipes || recipes->Deserialize(reader, header);
}

// The per-message settings of the system messages: the section's offset at
// header byte 352, its record count at 356.
bool ReadMessageSettings(ProjectAbs& project, KPN::DeSer::SectionReader& reader, const std::uint8_t* header) {
  Project* facade = dynamic_cast<Project*>(&project);
  SystemMessage::SettingsTable* settings = facade ? &facade->GetMessageSettings() : nullptr;
  const std::uint16_t count = KPN::DeSer::U16At(header, 356);
  if (settings && count != 0 && !settings->Read(reader.Stream(), KPN::DeSer::U32At(header, 352), count)) {
    KPN_LOG(kq::Logger::Log::Warning, "Application") << "The system message settings are incomplete.\n";
  }
  return true;
}

}  // namespace

void SetCommonLoadSteps(KPN::DeSer::ProjectLoadHooks& hooks, bool tracing) {
  hooks.initUserManagement = &InitUserManagement;
  hooks.applyTouchSettings = &ApplyTouchSettings;
  hooks.initGraphArchives = &InitGraphArchives;
  hooks.createGraphBlocks = &CreateGraphBlocks;
  static DeviceLoadTrace trace;
  hooks.trace = tracing ? &trace : nullptr;
}

void SetRuntimeLoadSteps(KPN::DeSer::ProjectLoadHooks& hooks, bool tracing, Factory::FactoryAbs* factory) {
  SetCommonLoadSteps(hooks, tracing);
  hooks.createWebServer = [factory](const WebInterface::WebSettings& settings) { CreateWebServer(factory, settings); };
  hooks.readMqtt = &ReadMqtt;
  hooks.readProjectTables = &ReadEvents;
  // The scripts come before any other reader of this step (the events use
  // them); the recipes and their start-up check come last.
  const boost::function<bool(ProjectAbs&, KPN::DeSer::SectionReader&, const std::uint8_t*)> next =
      hooks.readProjectTables;
  hooks.readProjectTables = [next](ProjectAbs& project, KPN::DeSer::SectionReader& reader, const std::uint8_t* header) {
    return ReadScripts(project, reader, header) && (!next || next(project, reader, header)) &&
           ReadParameterLists(project, reader, header) && ReadRecipes(project, reader, header) &&
           ReadMessageSettings(project, reader, header);
  };
}

RemoteControlStart::RemoteControlStart() {
  // A start that cannot be begun says so when it is finished.
  HWAPI_RemoteBeginStart();
}

RemoteControlStart::~RemoteControlStart() {
  try {
    Finish();
  } catch (...) {
    // An end by an error: its message matters, not this one.
  }
}

void RemoteControlStart::Finish() {
  if (!m_pending) return;
  m_pending = false;
  const int code = static_cast<int>(HWAPI_RemoteFinishStart());
  if (code != 0)
    SystemMessage::AccessFailed("Initialize RemoteControl", std::to_string(code), SystemMessage::ActionContinue);
}

}  // namespace App
