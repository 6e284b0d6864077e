/*
 * Holds the run-time state of one loaded project and answers questions about it: its texts, tag
 * names, system values, paths, media states, device identity and modules. The constructor creates
 * the text map, the tables and the state values empty, and the load then fills them through the
 * setters and table references. Paths are built on m_projectDirectory, so that member has to be
 * set before a path is asked for. System values are registered under a function id and later
 * found, refreshed or set through it. Modules are handed in after construction, and the methods
 * that forward to the touch service, tag module or inactivity timers do nothing or return null
 * without one.
 */
#include "app/project/Project.h"

#include "project/config/ConfigAbs.h"
#include "app/factory/FactoryAbs.h"
#include "alarm/ServiceAbs.h"
#include "device/GuiRequestList.h"
#include "device/InactivityTimers.h"
#include "device/PrinterAbs.h"
#include "device/RemoteControl.h"
#include "device/Touchscreen.h"
#include "controls/params/ParameterListData.h"
#include "project/tags/SystemValueIds.h"
#include "recipe/RecipeManager.h"
#include "render/Window.h"
#include "script/EventManager.h"
#include "tags/module/Services.h"
#include "tags/sysvalue/Info.h"
#include "trend/GraphBlockManager.h"

#include <algorithm>
#include <iterator>

#include <boost/make_shared.hpp>

#include "device/DateTime.h"
#include "device/FileUtilities.h"
#include "device/Hwapi.h"
#include "utility/TempDataFolder.h"
#include "project/tables/ProjectTables.h"
#include "sysmsg/ProjectLoadMessages.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "utility/DeviceModel.h"
#include "utility/Directory.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"
#include "utility/PathFunctions.h"
#include "utility/StringFunctions.h"
#include "project/file/ByteFields.h"
#include "project/file/StringMap.h"
#include "project/tags/TagRuntimeData.h"
#include "project/values/NumericValue.h"

// runtimeMode is kept as a pointer, not copied as a number, so the mode queries see later changes
// of the int. It may be null, but otherwise it has to outlive the project.
Project::Project(bool communicationOff, bool simulation, bool atfTest, bool ungracefulCommShutdown,
                 const int* runtimeMode)
    : m_communicationOff(communicationOff),
      m_simulation(simulation),
      m_atfTest(atfTest),
      m_ungracefulCommShutdown(ungracefulCommShutdown),
      m_runtimeMode(runtimeMode),
      m_textMap(boost::make_shared<KPN::DeSer::StringMap>()),
      m_tagRuntimeData(new KPN::DeSer::Tag::TagRuntimeData()),
      m_guiRequestList(new KPN::Utility::GuiRequestList()),
      m_parameterLists(new KPN::Controls::ParameterListData()) {
  m_tables.reset(new KPN::DeSer::ProjectTables());
  // Marks each type as having no first tag yet. SetFirstTagIdOfType stores an id only over this
  // mark, so it has to be in place before the first tag is registered.
  std::fill(std::begin(m_firstTagIdOfType), std::end(m_firstTagIdOfType), kNoTagId);
  // The function goes through this to m_textMap each time it is called, so names resolve against
  // texts that were loaded after construction. It also ties the table to this object's lifetime,
  // which is why the destructor uninstalls it.
  m_tagNames = TagNameTable([this](int32_t textId) { return m_textMap->View(static_cast<uint32_t>(textId)); });
  // The state values exist from here on, starting at 0, so the getters below can hand out their
  // pointers without a check. The project keeps the ownership.
  for (auto& value : m_stateValues) value.reset(new NumericValue<unsigned char>(0));
  ReadBootDevicePrefix();
  const KPN::Utility::DeviceModel device;
  m_deviceFamily = device.GetFamily();
  m_deviceModel = device.GetNumber();
  WriteSetupReport(m_deviceFamily, m_deviceModel);
  // One table of tag names per process: the project load fills this one.
  // Installed last, so that a failed construction leaves none behind.
  TagNameTable::Install(&m_tagNames);
}

Project::~Project() {
  // Uninstalls the table only if it is still this project's own. If another project has installed
  // its table meanwhile, that one stays in use.
  if (TagNameTable::Installed() == &m_tagNames) TagNameTable::Install(nullptr);
  m_guiRequestList.reset();
  // The remote-control interface that the project load started ends with the facade.
  const HWAPI_Result stopped = HWAPI_RemoteStop();
  // A failed stop is only reported. The rest of the clean-up still runs.
  if (stopped != HWAPI_Success)
    SystemMessage::AccessFailed("Finalize RemoteControl", std::to_string(static_cast<int32_t>(stopped)),
                                SystemMessage::ActionContinue);
  UL::UserLogger::Destroy();
  // Files written for image objects at run time go with the facade.
  std::string name;
  // The names are not stored but built again from the object ids, so only objects with an entry
  // from StoreImageState have their file deleted.
  for (const auto& entry : m_imageStates) KPN::Utility::DeleteFile(GetTemporaryImageName(name, entry.first));
}

// Only remembers the pair. The touch service gets its values separately, through
// SetProjectSettings.
void Project::SetTouchSettings(uint16_t first, uint16_t second) {
  m_touchSettings[0] = first;
  m_touchSettings[1] = second;
}

std::string Project::GetProjectText(uint32_t id) const { return m_textMap->Get(id); }

void Project::CountTagOfType(uint8_t code) {
  // Code 255 counts neither for a type nor in the total, so m_tagCount stays the sum of the counts
  // made here per type.
  if (code == 255) return;
  ++m_tagCountOfType[code];
  ++m_tagCount;
}

// The first id per type wins; "none" (0xFFFFFFFF) is never remembered, so a
// later real id still counts and a type without one reads 0.
void Project::SetFirstTagIdOfType(uint8_t code, uint32_t tagId) {
  if (m_firstTagIdOfType[code] == kNoTagId) m_firstTagIdOfType[code] = tagId;
}

uint32_t Project::GetFirstTagIdOfType(uint8_t code) const {
  const uint32_t first = m_firstTagIdOfType[code];
  return first == kNoTagId ? 0 : first;
}

// Several values may share one id. Their order is kept, and the one added first is the one that
// GetSystemValue and FindSystemValue return.
void Project::AddSystemValue(uint32_t functionId, Value* value) { m_systemValues[functionId].push_back(value); }

// For values that the caller cannot do without: an unknown id throws in GetSystemValues, an id
// with an empty list throws here. FindSystemValue returns null in both cases instead.
Value* Project::GetSystemValue(uint32_t functionId) const {
  const std::vector<Value*>& values = GetSystemValues(functionId);
  if (values.empty()) throw UnkownSystemValueID(functionId);
  return values.front();
}

Value* Project::FindSystemValue(uint32_t functionId) const {
  const auto it = m_systemValues.find(functionId);
  return it == m_systemValues.end() || it->second.empty() ? nullptr : it->second.front();
}

// Returns -1 for an index without an entry.
int Project::GetCommunicationNumber(uint8_t index) const {
  const auto it = m_communicationNumbers.find(index);
  return it == m_communicationNumbers.end() ? -1 : it->second;
}

Value* Project::GetLanguageValue() { return m_stateValues[kLanguage].get(); }
Value* Project::GetWindowFrameValue() { return m_stateValues[kWindowFrame].get(); }
Value* Project::GetUserLoggerValue() { return m_stateValues[kUserLogger].get(); }
Value* Project::GetAlarmPriorityValue() { return m_stateValues[kAlarmPriority].get(); }

// Without a mode pointer this and IsWebRuntimeMode are both false. Mode 3 makes both true, since
// the other one accepts every mode but 0.
bool Project::IsRodAzizalisationProcess() const { return m_runtimeMode && *m_runtimeMode == 3; }

bool Project::IsWebRuntimeMode() const { return m_runtimeMode && *m_runtimeMode != 0; }

std::string Project::GetProjectBaseName() const {
  // Cuts at the last dot only, so "plant.v2.prj" gives "plant.v2". A name without a dot is
  // returned whole.
  size_t dot = m_projectName.rfind('.');
  return dot == std::string::npos ? m_projectName : m_projectName.substr(0, dot);
}

void Project::SetConfiguration(boost::shared_ptr<ConfigAbs> config) { m_config = std::move(config); }

// ---- paths and file names ----

void Project::SetDataDirectory(const std::string& path) {
  // A relative path is appended as it is, without a separator, so m_projectDirectory has to end
  // with one.
  const std::string full = KPN::Utility::IsAbsolutePath(path) ? path : m_projectDirectory + path;
  // A leading "\\" of a network path stays; later backslashes become "/".
  m_dataDirectory = KPN::Utility::ReplaceAll(full, "\\", "/", 2);
  if (KPN::Utility::IsDirectory(m_dataDirectory)) return;
  // The search starts at index 3 to step over a drive root such as "D:/". For "D:/data/log/" it
  // finds the slash at index 7, so "D:/data" is passed as the base and "/log/" as the part to
  // create below it. Without a slash from there on, nothing is created and nothing is reported.
  const size_t slash = m_dataDirectory.find('/', 3);
  if (slash == std::string::npos) return;
  if (!KPN::Utility::CreatePathFrom(m_dataDirectory.substr(slash), m_dataDirectory.substr(0, slash), std::string()))
    SystemMessage::Error("Can't create path '" + m_dataDirectory + "' !", SystemMessage::ActionContinue);
}

// The trailing slash matters because FindDataLanguageTextFile appends the file name directly to
// m_dataDirectory.
void Project::SetDataDirectoryFromText(uint32_t textId) {
  SetDataDirectory(KPN::Utility::EnsureTrailingSlash(GetProjectText(textId)));
}

// Replaces a leading "<CUSTOM>" by the project's "custom/" folder: with the project directory
// "/prj", both "<CUSTOM>/a.png" and "<CUSTOM>a.png" become "/prj/custom/a.png". A path without the
// marker at its very start comes back unchanged. out is written last, so it may be the same string
// as path.
std::string& Project::ResolveCustomPath(std::string& out, const std::string& path) const {
  static const std::string kMarker = "<CUSTOM>";
  if (path.compare(0, kMarker.size(), kMarker) != 0) return out = path;
  std::string base = m_projectDirectory;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  base += "custom/";
  std::string rest = path.substr(kMarker.size());
  while (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.erase(0, 1);
  return out = base + rest;
}

// Like the other methods with an out parameter, it fills the caller's string and returns a
// reference to it, so that calls can be nested in one expression.
std::string& Project::GetMgfDirectory(std::string& out) const {
  return out = m_projectDirectory + "appl/mgf/" + m_visualisationGroupName + "/";
}

std::string& Project::GetScreenName(std::string& out, uint32_t screenId) const {
  out = m_tables->screens.GetName(screenId);
  // An unknown screen gives this readable text instead of an empty name. The path methods below
  // build it into their result, so a path for screen 7 then ends in "Invalid Screen Id<7>".
  if (out.empty()) out = "Invalid Screen Id<" + std::to_string(screenId) + ">";
  return out;
}

std::string& Project::GetScreenFilePath(std::string& out, uint32_t screenId) const {
  // Two strings are needed because both calls return references to their argument. With a single
  // one, the later call would overwrite the result of the earlier before they are joined.
  std::string dir, name;
  return out = GetMgfDirectory(dir) + GetScreenName(name, screenId);
}

std::string& Project::GetLanguageScreenFilePath(std::string& out, int32_t screenId) const {
  std::string dir, name;
  GetMgfDirectory(dir);
  // Screens with ids from 65001 up are looked for in a subfolder for the language; 65000 itself
  // still belongs to the common folder.
  if (screenId > 65000) dir += m_languageFolder + "/";
  return out = dir + GetScreenName(name, static_cast<uint32_t>(screenId));
}

std::string& Project::GetScreenVariantFilePath(std::string& out, uint32_t screenId, int32_t variant) const {
  std::string dir, name;
  GetScreenName(name, screenId);
  // Drops everything from an embedded null character on, which std::string would otherwise carry
  // into the middle of the path once more text is appended.
  name = name.substr(0, name.find('\0'));
  const size_t dot = name.find('.');
  // The variant goes before the first dot: "Main.mgf" with variant 2 becomes "Main%2.mgf". Variant
  // 0, a negative one or a name without a dot leaves the name as it is.
  if (variant > 0 && dot != std::string::npos)
    name = name.substr(0, dot) + "%" + std::to_string(variant) + name.substr(dot);
  return out = GetMgfDirectory(dir) + name;
}

namespace {

// Pads the number to at least two digits: 7 gives "*_07.xml", 12 gives "*_12.xml" and 123 gives
// "*_123.xml".
std::string LanguagePattern(int32_t language) {
  std::string number = std::to_string(language);
  if (number.size() < 2) number.insert(0, 2 - number.size(), '0');
  return "*_" + number + ".xml";
}

// Lists the files of the folder that match the pattern; false when the
// folder cannot be listed.
bool ListMatches(const std::string& folder, const std::string& pattern, std::vector<std::string>& names) {
  KPN::Utility::Directory dir;
  if (!dir.OpenAndList(folder, {pattern}, false)) return false;
  names.clear();
  dir.GetFileNames(names);
  return true;
}

}  // namespace

// Gives a path only if exactly one file matches; otherwise out stays empty and a system message is
// raised. report matters in one case only: when the folder can be listed but holds no match, it
// turns the message's action from continuing into shutting down.
std::string& Project::FindLanguageTextFile(std::string& out, int32_t language, bool report) const {
  out.clear();
  const std::string pattern = LanguagePattern(language);
  const std::string folder = m_projectDirectory + "appl/lang/";
  std::vector<std::string> names;
  if (!ListMatches(folder, pattern, names)) {
    SystemMessage::NoMatchingFileFound(folder + pattern, SystemMessage::ActionContinue);
  } else if (names.empty()) {
    SystemMessage::NoMatchingFileFound(folder + pattern,
                                       report ? SystemMessage::ActionShutDown : SystemMessage::ActionContinue);
  } else if (names.size() > 1) {
    SystemMessage::Error(" More than 1 matching text file in directory (" + names[0] + ", " + names[1] + ",.. )",
                         SystemMessage::ActionContinue);
  } else {
    out = folder + names[0];
  }
  return out;
}

// The silent counterpart for the data directory: no folder, no match and several matches all give
// an empty string without a message.
std::string& Project::FindDataLanguageTextFile(std::string& out, int32_t language) const {
  out.clear();
  std::vector<std::string> names;
  if (ListMatches(m_dataDirectory, LanguagePattern(language), names) && names.size() == 1)
    out = m_dataDirectory + names[0];
  return out;
}

std::string& Project::GetTemporaryImageName(std::string& out, uint32_t objectId) const {
  // In a per-process temporary folder rather than the file-system root, so
  // that two runtimes never share or leave behind each other's images.
  static const KPN::Utility::TempDataFolder folder(true);
  // The folder's own trailing slash is removed before one is added. Object 12 at build count 3
  // gives "<folder>/~$KdxImage12_Build(3).TMP". The build count is read at each call, so the same
  // object gets another name once that count changes.
  std::string dir = folder.path;
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  return out = dir + "/~$KdxImage" + std::to_string(objectId) + "_Build(" + std::to_string(m_buildCount) + ").TMP";
}

// The entry also marks the object's temporary image for deletion in the destructor.
void Project::StoreImageState(uint32_t objectId, uint32_t value) { m_imageStates[objectId] = value; }

// Returns 0 for an object without a stored state, which a caller cannot tell from a stored 0.
uint32_t Project::GetImageState(uint32_t objectId) const {
  const auto it = m_imageStates.find(objectId);
  return it == m_imageStates.end() ? 0 : it->second;
}

void Project::StoreVideoState(uint32_t objectId, const std::string& folder, const std::string& file, uint32_t value1,
                              uint32_t value2) {
  // The latest state always wins: a screen left a second time resumes
  // where it was left then, not where it was left first.
  VideoState state;
  state.file = file;
  state.folder = folder;
  state.value1 = value1;
  state.value2 = value2;
  m_videoStates[objectId] = state;
}

bool Project::GetVideoState(uint32_t objectId, std::string& folder, std::string& file, uint32_t& value1,
                            uint32_t& value2) const {
  // When nothing was stored for the object, the four output arguments keep the caller's values.
  const auto it = m_videoStates.find(objectId);
  if (it == m_videoStates.end()) return false;
  folder = it->second.folder;
  file = it->second.file;
  value1 = it->second.value1;
  value2 = it->second.value2;
  return true;
}

// ---- system values ----

const std::vector<Value*>& Project::GetSystemValues(uint32_t functionId) const {
  const auto it = m_systemValues.find(functionId);
  if (it == m_systemValues.end()) throw UnkownSystemValueID(functionId);
  return it->second;
}

// Returns false only if the project has no such value. Values of the Info type are brought up to
// date by Activate, all others by Refresh.
bool RefreshSystemValue(const ProjectAbs& project, uint32_t id) {
  Value* value = project.FindSystemValue(id);
  if (!value) return false;
  Tag::SystemValue::Info* info = dynamic_cast<Tag::SystemValue::Info*>(value);
  if (info)
    info->Activate();
  else
    value->Refresh();
  return true;
}

namespace {
// A project may lack a system value; the others are still refreshed (one
// missing value must not stop the clock values of the others).
void RefreshIds(const Project& project, std::initializer_list<uint32_t> ids, bool reportMissing) {
  // The ids are handled in the order of the list, and a missing one does not end the loop.
  for (uint32_t id : ids) {
    if (!RefreshSystemValue(project, id) && reportMissing) {
      KPN_LOG(kq::Logger::Log::Warning, "SystemValue") << "System value " << id << " does not exist\n";
    }
  }
}
}  // namespace

void Project::RefreshSystemValues() {
  RefreshIds(*this,
             {1, 6, 144, 27, 28, 3, 139, 7, 31, 26, 9, 11, 30, 29, 2, 12, 13, 14, 15, 152, 151, 145, 146, 133, 134},
             true);
}

// Every five seconds: a missing value is not worth a log line each time.
void Project::RefreshSystemValueGroup() { RefreshIds(*this, {16, 17, 143}, false); }

void Project::UpdateUptime() {
  // Sets the seconds between m_startTime and now. A project without this system value is left
  // alone.
  if (Value* uptime = FindSystemValue(SystemValueId::Uptime))
    uptime->Set(static_cast<unsigned int>(KPN::Utility::DateTime().ToLinearSeconds() - m_startTime.ToLinearSeconds()));
}

void Project::SetSystemValue150(bool on) {
  if (Value* v = FindSystemValue(150)) v->Set(on);
}

void Project::SetPointerPositionValues(uint32_t x, uint32_t y) {
  // Every input event passes here: a project without the pointer values
  // loses nothing.
  if (!m_pointerX) m_pointerX = FindSystemValue(SystemValueId::PointerX);
  // Each pointer is looked up until it is found and then reused, which spares the search on later
  // input events. The two are independent, so a project may have just one of them.
  if (!m_pointerY) m_pointerY = FindSystemValue(SystemValueId::PointerY);
  if (m_pointerX) m_pointerX->Set(static_cast<unsigned int>(x));
  if (m_pointerY) m_pointerY->Set(static_cast<unsigned int>(y));
}

// ---- device identity and the boot storage ----

void Project::ReadBootDevicePrefix() {
  char buffer[100] = {0};
  // On failure the prefix stays as it was.
  if (HWAPI_BoardGetInfoString(7, buffer, sizeof(buffer), nullptr) != HWAPI_Success) return;
  // The separator at the end makes the prefix match whole folder names: "\Flash" becomes
  // "/flash/", which fits "/flash/logs" but not "/flash2/logs". Case and slashes are brought to
  // the same form as in IsOnBootDevice, or the comparison there would miss.
  m_bootDevicePrefix = KPN::Utility::ToLower(KPN::Utility::ReplaceAll(std::string(buffer) + "\\", "\\", "/"));
}

std::string Project::GetDeviceFamilyName(uint32_t family) {
  static const char* const kNames[6] = {"HK", "HL", "HM", "Desktop", "unknown", "invalid"};
  // Numbers past the table give "unknown*", whose asterisk tells them from the regular entry 4,
  // "unknown". A negative family ends up here too, because WriteSetupReport casts it to an
  // unsigned number first.
  return family < 6 ? kNames[family] : "unknown*";
}

void Project::WriteSetupReport(int32_t family, int32_t model) {
  KPN_LOG(kq::Logger::Log::Info, "Setup")
      << "Device type: family=" << GetDeviceFamilyName(static_cast<uint32_t>(family))
      << ", model=" << static_cast<uint32_t>(model) << "\n";
}

bool Project::IsOnBootDevice(const std::string& path) const {
  const std::string p = KPN::Utility::ReplaceAll(KPN::Utility::ToLower(path), "\\", "/");
  // An empty prefix matches every path. IsStorageForbidden then depends on the configuration
  // alone.
  return p.compare(0, m_bootDevicePrefix.size(), m_bootDevicePrefix) == 0;
}

bool Project::IsStorageForbidden(const std::string& path) const {
  // Without a configuration, storing on the boot device counts as forbidden. Paths elsewhere are
  // not restricted by this check.
  return IsOnBootDevice(path) && !(m_config && m_config->GetAllowDataStoringOnBootDevice());
}

// ---- the runtime's modules ----

void Project::SetModuleFactory(boost::shared_ptr<Factory::FactoryAbs> factory) { m_moduleFactory = std::move(factory); }
// The recipe, event and graph managers may be left unset: the load steps in LoadSteps.cpp skip the
// part of a manager that is null and carry on.
void Project::SetRecipeManager(boost::shared_ptr<RecipeManager> manager) { m_recipeManager = std::move(manager); }
void Project::SetEventManager(boost::shared_ptr<EventManagerAbs> manager) { m_eventManager = std::move(manager); }
void Project::SetGraphBlockManager(boost::shared_ptr<GraphBlockManager> manager) {
  m_graphBlockManager = std::move(manager);
}
void Project::SetPrinter(boost::shared_ptr<KPN::Print::PrinterAbs> printer) { m_printer = std::move(printer); }
void Project::SetTouchService(std::unique_ptr<KPN::Touch::Touchscreen> touch) { m_touchService = std::move(touch); }

void Project::SetTouchOption(uint8_t flag, uint32_t tagId) {
  // The option is not remembered here, so it has an effect only if the touch service was set
  // before.
  if (m_touchService) m_touchService->SetDefectHandling(flag != 0, tagId);
}

void Project::SetRuntimeWindow(std::shared_ptr<Wnd::Window> window) { m_runtimeWindow = std::move(window); }
void Project::SetTagModule(boost::shared_ptr<Tag::Services> module) { m_tagModule = std::move(module); }

Tag::ConnectionStatus* Project::GetConnectionStatus() const {
  // The result is a plain pointer obtained from the tag module, so do not keep it beyond that
  // module's life.
  return m_tagModule ? m_tagModule->GetConnectionStatus().get() : nullptr;
}

void Project::SetAlarmService(boost::shared_ptr<Alarm::ServiceAbs> service) { m_alarmService = std::move(service); }

void Project::SetInactivityTimeout(int32_t milliseconds) {
  if (m_inactivityTimers) m_inactivityTimers->SetTimeout(milliseconds, InactivityTimers::kTouchLock);
}

void Project::ResetInactivityTimers() {
  if (m_inactivityTimers) m_inactivityTimers->ResetAll();
}

// ---- project tables ----

std::pair<const char*, std::size_t> Project::GetProjectTextView(uint32_t id) const { return m_textMap->GetView(id); }

// The tables are created in the constructor, so these accessors need no null check. The non-const
// ones return the tables themselves, and changes made through them are seen by every other reader.
ScreenTable& Project::GetScreenTable() { return m_tables->screens; }
KPN::DeSer::StringMap& Project::GetTextTable2() { return m_tables->texts; }
KPN::DeSer::StringMap& Project::GetTextTable3() { return m_tables->moreTexts; }
std::string Project::GetText2(uint32_t id) const { return m_tables->texts.Get(id); }
std::string Project::GetText3(uint32_t id) const { return m_tables->moreTexts.Get(id); }
ValueMapTable& Project::GetValueMapTable() { return m_tables->valueMaps; }
const ValueMapTable& Project::GetValueMapTable() const { return m_tables->valueMaps; }
std::vector<KPN::DeSer::IdList>& Project::GetIdLists() { return m_tables->idLists; }
std::map<uint16_t, uint8_t>* Project::GetIdByteMap() { return &m_tables->idBytes; }
const std::map<uint16_t, uint8_t>* Project::GetIdByteMap() const { return &m_tables->idBytes; }
FontStyleTable& Project::GetFontStyleTable() { return m_tables->fonts; }
ConversionTable* Project::GetConversionTable() { return &m_tables->conversions; }
const ConversionTable* Project::GetConversionTable() const { return &m_tables->conversions; }
TagDisplayFormatMap& Project::GetTagDisplayFormats() { return m_tables->displayFormats; }
const TagDisplayFormatMap& Project::GetTagDisplayFormats() const { return m_tables->displayFormats; }

bool Project::FindTagDisplayFormat(const Value* value, uint16_t& conversion, uint8_t& format) const {
  return m_tables->displayFormats.Find(value, conversion, format);
}

// ---- tag names and screen object records ----

std::string& Project::GetTagDisplayName(std::string& out, const Value* value) const {
  // Clearing first means that a null value gives an empty name rather than whatever the caller's
  // string held.
  out.clear();
  if (!value) return out;
  return out = m_tagNames.GetFullName(*value);
}

uint16_t Project::GetObjectTypeId(const uint8_t* record) const {
  // The type id is the 16-bit field at byte 12 of the record; 0xFFFF stands for no record at all.
  return record ? KPN::DeSer::U16At(record, 12) : 0xFFFF;
}

// Tests bit 4 (mask 0x10) of byte 15, so a record that is not null must have at least 16 bytes.
bool Project::HasObjectFlag4(const uint8_t* record) const { return record && (record[15] & 0x10) != 0; }

// ---- project images ----

void Project::SetImageFileName(uint32_t imageId, const std::string& name) {
  // Ids may arrive in any order. With 3 names stored, id 7 grows the list to 8 entries and leaves
  // 3 to 6 empty until they are set.
  if (imageId >= m_imageFileNames.size()) m_imageFileNames.resize(imageId + 1u);
  m_imageFileNames[imageId] = name;
}

// The new id is the position at the end of the list, so it follows the highest id set so far:
// after id 7 comes 8. Gaps below are not filled.
uint32_t Project::AddImageFileName(const std::string& name) {
  m_imageFileNames.push_back(name);
  return static_cast<uint32_t>(m_imageFileNames.size() - 1);
}

const std::string& Project::GetImageFileName(uint32_t imageId) const {
  static const std::string kNone;
  // An id past the end gives a shared empty string, the same answer as for a gap, so callers test
  // for an empty name.
  return imageId < m_imageFileNames.size() ? m_imageFileNames[imageId] : kNone;
}
