// The one runtime environment facade of a process.
#pragma once

#include "project/ProjectAbs.h"

#include "device/DateTime.h"
#include "project/StartupService.h"
#include "project/tables/AnimatedImage.h"
#include "render/RendererModules.h"
#include "sysmsg/SettingsTable.h"
#include "tags/store/TagNameTable.h"

#include <map>
#include <memory>

// Brings the project's system value of the id up to date from its source:
// a system value fetches its content when activated (a plain Value::Refresh
// leaves it as it is), any other value refreshes. False when the project has
// no value of the id.
bool RefreshSystemValue(const ProjectAbs& project, uint32_t id);

// Holds the project-wide state of a running visualisation behind the ProjectAbs interface: plain
// settings, lookup tables, system values and the runtime modules. Most setters here store their
// argument and the matching getters read it back unchanged; the exceptions clamp, scale, narrow or
// substitute a default. Modules are handed in through setters that take ownership or a share of
// it, while their getters lend plain pointers that are null as long as nothing is held. Values
// reached through raw pointers belong to someone else, those in m_stateValues to the project. The
// declaration order of the members is also their order of destruction, reversed, so moving a
// member changes the shutdown.
class Project : public ProjectAbs {
 public:
  // runtimeMode points to the mode number the application owns:
  // 0 runtime, 1 daemon, 2 plus-plus, 3 web visualisation process.
  Project(bool communicationOff, bool simulation, bool atfTest, bool ungracefulCommShutdown, const int* runtimeMode);
  // Defined out of line so that the unique_ptr members also work for types that are merely
  // declared at this point. A body written here would need the complete type of every one of them
  // in each file that includes this header.
  ~Project() override;

  bool IsRodAzizalisationProcess() const override;
  bool IsWebRuntimeMode() const override;
  // This answer and those of the three flags below come straight from the constructor arguments.
  // The class has no setters for them, so a different setting needs a new Project.
  bool IsSimulation() const override { return m_simulation; }
  bool IsAtfTest() const override { return m_atfTest; }
  bool UseUngracefulCommShutdown() const override { return m_ungracefulCommShutdown; }
  bool IsCommunicationOff() const override { return m_communicationOff; }

  // Set this before SetDataDirectory is given a relative path. The assignment touches this one
  // string, so a data directory worked out earlier keeps pointing below the old project directory.
  void SetProjectDirectory(const std::string& dir) override { m_projectDirectory = dir; }
  // Returns a reference to the member, not a copy: a caller that keeps it sees a later
  // SetProjectDirectory and must not use it after the project is gone. The other getters that
  // return a const string reference to a member behave the same way.
  const std::string& GetProjectDirectory() const override { return m_projectDirectory; }
  const std::string& GetProjectName() const override { return m_projectName; }
  std::string GetProjectBaseName() const override;
  void SetProjectFilePath(const std::string& path) override { m_projectFilePath = path; }
  const std::string& GetProjectFilePath() const override { return m_projectFilePath; }
  void SetProjectName(const std::string& name) override { m_projectName = name; }
  void SetBuildCount(uint32_t count) override { m_buildCount = count; }
  uint32_t GetBuildCount() const override { return m_buildCount; }
  // Stores the number alone. The Value behind GetAlarmPriorityValue is a separate object, and this
  // setter does not update it.
  void SetAlarmPriority(uint8_t priority) override { m_alarmPriority = priority; }
  uint8_t GetAlarmPriority() const override { return m_alarmPriority; }
  void SetProjectVersion(uint32_t version) override { m_projectVersion = version; }
  uint32_t GetProjectVersion() const override { return m_projectVersion; }

  // A relative path is taken from the project directory; a missing folder is
  // created, and reported when it cannot be.
  void SetDataDirectory(const std::string& path) override;
  const std::string& GetDataDirectory() const override { return m_dataDirectory; }

  void SetApplicationStateReset(uint8_t reset) override { m_applicationStateReset = reset; }
  uint8_t GetApplicationStateReset() const override { return m_applicationStateReset; }
  void SetConfiguration(boost::shared_ptr<ConfigAbs> config) override;
  // Lends the configuration without passing on a share. The pointer is null while none is held and
  // may dangle once SetConfiguration replaces the object, so fetch it again instead of storing it.
  ConfigAbs* GetConfiguration() override { return m_config.get(); }
  const ConfigAbs* GetConfiguration() const override { return m_config.get(); }

  void SetVisualisationName(const std::string& name) override { m_visualisationName = name; }
  const std::string& GetVisualisationName() const override { return m_visualisationName; }
  void SetVisualisationGroupName(const std::string& name) override { m_visualisationGroupName = name; }
  const std::string& GetVisualisationGroupName() const override { return m_visualisationGroupName; }
  void SetClientNumber(uint8_t number) override { m_clientNumber = number; }
  uint8_t GetClientNumber() const override { return m_clientNumber; }
  void SetSpfFilePath(const std::string& path) override { m_spfFilePath = path; }
  const std::string& GetSpfFilePath() const override { return m_spfFilePath; }
  void SetProjectFileTime(std::time_t time) override { m_projectFileTime = time; }
  std::time_t GetProjectFileTime() const override { return m_projectFileTime; }
  // Replaces the whole list; names from an earlier call are dropped, not added to.
  void SetApplicationFiles(const std::vector<std::string>& names) override { m_applicationFiles = names; }
  const std::vector<std::string>& GetApplicationFiles() const override { return m_applicationFiles; }
  void SetTouchSettings(uint16_t first, uint16_t second) override;
  // An index other than 0 or 1 yields 0 instead of reading past the array. A result of 0 therefore
  // does not tell a stored zero from a wrong index: GetTouchSetting(2) is 0 whatever was set.
  uint16_t GetTouchSetting(unsigned which) const override { return which < 2 ? m_touchSettings[which] : 0; }
  // Dereferences the shared pointer without a test, so a text map must be in place before the
  // call. Where that is uncertain, GetProjectTextTablePointer returns a pointer that can be
  // compared with null.
  KPN::DeSer::StringMap& GetTextMap() override { return *m_textMap; }
  // Hands out a share in the table, so a caller that keeps the result keeps the texts alive even
  // after the project has let go of them. The two accessors around it give no such guarantee.
  boost::shared_ptr<KPN::DeSer::StringMap> GetProjectTextTable() const override { return m_textMap; }
  KPN::DeSer::StringMap* GetProjectTextTablePointer() override { return m_textMap.get(); }
  std::string GetProjectTextOf(uint32_t id) const override { return GetProjectText(id); }
  std::pair<const char*, std::size_t> GetProjectTextView(uint32_t id) const override;
  std::string GetProjectText(uint32_t id) const override;

  void CountTagOfType(uint8_t code) override;
  // Needs no range check: an 8-bit code runs from 0 to 255 and the array has 256 entries. A wider
  // parameter type would need one.
  uint32_t GetTagCountOfType(uint8_t code) const override { return m_tagCountOfType[code]; }
  uint32_t GetTagCount() const override { return m_tagCount; }
  void SetFirstTagIdOfType(uint8_t code, uint32_t tagId) override;
  uint32_t GetFirstTagIdOfType(uint8_t code) const override;
  void AddSystemValue(uint32_t functionId, Value* value) override;
  Value* GetSystemValue(uint32_t functionId) const override;
  Value* FindSystemValue(uint32_t functionId) const override;
  // Inserts the index or overwrites the number already stored for it, so the last call for an
  // index wins. It leaves m_communicationCount alone; that count is set separately and need not
  // equal the number of map entries.
  void SetCommunicationNumber(uint8_t index, int number) override { m_communicationNumbers[index] = number; }
  int GetCommunicationNumber(uint8_t index) const override;
  void SetCommunicationCount(uint8_t count) override { m_communicationCount = count; }
  uint8_t GetCommunicationCount() const override { return m_communicationCount; }
  void SetBitTagFlag(bool on) override { m_bitTagFlag = on; }
  bool GetBitTagFlag() const override { return m_bitTagFlag; }
  // The project owns this object and lends it by reference. The pointer is dereferenced without a
  // test, so the data must have been created before the first call.
  KPN::DeSer::Tag::TagRuntimeData& GetTagRuntimeData() override { return *m_tagRuntimeData; }
  Value* GetLanguageValue() override;
  Value* GetWindowFrameValue() override;
  Value* GetUserLoggerValue() override;
  Value* GetAlarmPriorityValue() override;

  void SetDataDirectoryFromText(uint32_t textId) override;
  std::string& ResolveCustomPath(std::string& out, const std::string& path) const override;
  std::string& GetMgfDirectory(std::string& out) const override;
  ScreenTable& GetScreenTable() override;
  std::string& GetScreenName(std::string& out, uint32_t screenId) const override;
  std::string& GetScreenFilePath(std::string& out, uint32_t screenId) const override;
  std::string& GetScreenVariantFilePath(std::string& out, uint32_t screenId, int32_t variant) const override;
  std::string& GetLanguageScreenFilePath(std::string& out, int32_t screenId) const override;
  void SetLanguageFolder(const std::string& folder) override { m_languageFolder = folder; }
  std::string& FindLanguageTextFile(std::string& out, int32_t language, bool report) const override;
  std::string& FindDataLanguageTextFile(std::string& out, int32_t language) const override;
  std::string& GetTemporaryImageName(std::string& out, uint32_t objectId) const override;
  void StoreImageState(uint32_t objectId, uint32_t value) override;
  uint32_t GetImageState(uint32_t objectId) const override;
  void StoreVideoState(uint32_t objectId, const std::string& folder, const std::string& file, uint32_t value1,
                       uint32_t value2) override;
  bool GetVideoState(uint32_t objectId, std::string& folder, std::string& file, uint32_t& value1,
                     uint32_t& value2) const override;

  const std::vector<Value*>& GetSystemValues(uint32_t functionId) const override;
  void RefreshSystemValues() override;
  void RefreshSystemValueGroup() override;
  void UpdateUptime() override;
  void SetSystemValue150(bool on) override;
  // The load makes sure of it; a facade without a project has none.
  Value* GetBusySystemValue() const override { return FindSystemValue(112); }
  void SetPointerPositionValues(uint32_t x, uint32_t y) override;

  int32_t GetDeviceFamily() const override { return m_deviceFamily; }
  int32_t GetDeviceModelNumber() const override { return m_deviceModel; }
  const std::string& GetBootDevicePrefix() const override { return m_bootDevicePrefix; }
  bool IsOnBootDevice(const std::string& path) const override;
  bool IsStorageForbidden(const std::string& path) const override;
  // Takes the family unsigned although m_deviceFamily and WriteSetupReport use a signed number. A
  // negative family wraps when passed in: -1 arrives as 4294967295, so test for negative numbers
  // before the call, not after it.
  static std::string GetDeviceFamilyName(uint32_t family);
  // The "Setup" log line that names the device family and model.
  static void WriteSetupReport(int32_t family, int32_t model);

  void SetPrintFileName(const std::string& value) override { m_printFileName = value; }
  const std::string& GetPrintFileName() const override { return m_printFileName; }
  void SetStartValue(uint32_t value) override { m_startValue = value; }
  uint32_t GetStartValue() const override { return m_startValue; }
  // Also decides the result of GetAlarmHistorySize, where 0 selects the default size.
  // GetHeaderWord124 still returns the plain 0.
  void SetHeaderWord124(uint32_t value) override { m_headerWord124 = value; }
  uint32_t GetHeaderWord124() const override { return m_headerWord124; }
  void SetDefaultTextStyleFlag1(uint8_t value) override { m_defaultTextStyleFlag1 = value; }
  uint8_t GetDefaultTextStyleFlag1() const override { return m_defaultTextStyleFlag1; }
  void SetDefaultTextStyleFlag2(uint8_t value) override { m_defaultTextStyleFlag2 = value; }
  uint8_t GetDefaultTextStyleFlag2() const override { return m_defaultTextStyleFlag2; }
  void SetDefaultTextStyleFlag3(uint8_t value) override { m_defaultTextStyleFlag3 = value; }
  uint8_t GetDefaultTextStyleFlag3() const override { return m_defaultTextStyleFlag3; }
  void SetDefaultTextStyleFlag4(uint8_t value) override { m_defaultTextStyleFlag4 = value; }
  uint8_t GetDefaultTextStyleFlag4() const override { return m_defaultTextStyleFlag4; }
  void SetDefaultTextSize(uint8_t value) override { m_defaultTextSize = value; }
  uint8_t GetDefaultTextSize() const override { return m_defaultTextSize; }
  void SetHeaderWord478(uint32_t value) override { m_headerWord478 = value; }
  uint32_t GetHeaderWord478() const override { return m_headerWord478; }
  void SetWebAuxiliaryPort(uint16_t value) override { m_webAuxiliaryPort = value; }
  uint16_t GetWebAuxiliaryPort() const override { return m_webAuxiliaryPort; }
  void SetWebServerPort(uint16_t value) override { m_webServerPort = value; }
  uint16_t GetWebServerPort() const override { return m_webServerPort; }
  void SetWebTlsOption(uint8_t value) override { m_webTlsOption = value; }
  uint8_t GetWebTlsOption() const override { return m_webTlsOption; }
  void SetWebCertificateFile(const std::string& value) override { m_webCertificateFile = value; }
  const std::string& GetWebCertificateFile() const override { return m_webCertificateFile; }
  void SetWebKeyFile(const std::string& value) override { m_webKeyFile = value; }
  const std::string& GetWebKeyFile() const override { return m_webKeyFile; }
  void SetWebSessionValue(uint32_t value) override { m_webSessionValue = value; }
  uint32_t GetWebSessionValue() const override { return m_webSessionValue; }
  void SetWebTimeSeconds(uint16_t value) override { m_webTimeSeconds = value; }
  uint16_t GetWebTimeSeconds() const override { return m_webTimeSeconds; }
  void SetDisplayWidth(uint32_t value) override { m_displayWidth = value; }
  uint32_t GetDisplayWidth() const override { return m_displayWidth; }
  void SetDisplayHeight(uint32_t value) override { m_displayHeight = value; }
  uint32_t GetDisplayHeight() const override { return m_displayHeight; }
  void SetScreenChangeFlag(uint8_t value) override { m_screenChangeFlag = value; }
  uint8_t GetScreenChangeFlag() const override { return m_screenChangeFlag; }
  void SetHeaderWord122(uint32_t value) override { m_headerWord122 = value; }
  uint32_t GetHeaderWord122() const override { return m_headerWord122; }
  void SetUserLogFlag1(uint8_t value) override { m_userLogFlag1 = value; }
  uint8_t GetUserLogFlag1() const override { return m_userLogFlag1; }
  void SetUserLogFlag2(uint8_t value) override { m_userLogFlag2 = value; }
  uint8_t GetUserLogFlag2() const override { return m_userLogFlag2; }
  void SetUserLogFlag3(uint8_t value) override { m_userLogFlag3 = value; }
  uint8_t GetUserLogFlag3() const override { return m_userLogFlag3; }
  void SetUserLogValue1(uint16_t value) override { m_userLogValue1 = value; }
  uint16_t GetUserLogValue1() const override { return m_userLogValue1; }
  void SetUserLogValue2(uint16_t value) override { m_userLogValue2 = value; }
  uint16_t GetUserLogValue2() const override { return m_userLogValue2; }
  void SetUserLogValue3(uint32_t value) override { m_userLogValue3 = value; }
  uint32_t GetUserLogValue3() const override { return m_userLogValue3; }
  void SetUserLogValue4(uint32_t value) override { m_userLogValue4 = value; }
  uint32_t GetUserLogValue4() const override { return m_userLogValue4; }
  void SetHeaderFlag37(uint8_t value) override { m_headerFlag37 = value; }
  uint8_t GetHeaderFlag37() const override { return m_headerFlag37; }
  // Kept in 32 bits, unlike the neighbouring header bytes, and stored without masking, so a value
  // above 255 comes back whole.
  void SetHeaderByte36(uint32_t value) override { m_headerByte36 = value; }
  uint32_t GetHeaderByte36() const override { return m_headerByte36; }
  void SetHeaderByte38(uint8_t value) override { m_headerByte38 = value; }
  uint8_t GetHeaderByte38() const override { return m_headerByte38; }
  void SetHeaderWord40(uint16_t value) override { m_headerWord40 = value; }
  uint16_t GetHeaderWord40() const override { return m_headerWord40; }
  void SetHeaderByte39(uint8_t value) override { m_headerByte39 = value; }
  uint8_t GetHeaderByte39() const override { return m_headerByte39; }
  // The colour word is stored as given. The three defaults have FF in their top byte, but nothing
  // adds it to a value passed in: 0x00123456 is returned as 0x00123456.
  void SetColor1(uint32_t value) override { m_color1 = value; }
  uint32_t GetColor1() const override { return m_color1; }
  void SetColor2(uint32_t value) override { m_color2 = value; }
  uint32_t GetColor2() const override { return m_color2; }
  void SetColor3(uint32_t value) override { m_color3 = value; }
  uint32_t GetColor3() const override { return m_color3; }
  void SetHeaderFlag148(uint8_t value) override { m_headerFlag148 = value; }
  uint8_t GetHeaderFlag148() const override { return m_headerFlag148; }
  // This byte has two readers: GetOptionBit0 returns it as it is, and GetAcknowledgeWhileActive
  // turns any nonzero value into true. A change of its meaning affects both.
  void SetOptionBit0(uint8_t value) override { m_optionBit0 = value; }
  uint8_t GetOptionBit0() const override { return m_optionBit0; }
  void SetOptionBit1(uint8_t value) override { m_optionBit1 = value; }
  uint8_t GetOptionBit1() const override { return m_optionBit1; }
  void SetOptionBit2(uint8_t value) override { m_optionBit2 = value; }
  uint8_t GetOptionBit2() const override { return m_optionBit2; }
  void SetNodeCommunicationIndex(uint8_t value) override { m_nodeCommunicationIndex = value; }
  uint8_t GetNodeCommunicationIndex() const override { return m_nodeCommunicationIndex; }
  void SetScreenManagerFlag(uint8_t value) override { m_screenManagerFlag = value; }
  uint8_t GetScreenManagerFlag() const override { return m_screenManagerFlag; }
  void SetUserListOption(uint8_t value) override { m_userListOption = value; }
  uint8_t GetUserListOption() const override { return m_userListOption; }
  void SetInputTarget(uint32_t value) override { m_inputTarget = value; }
  uint32_t GetInputTarget() const override { return m_inputTarget; }
  void SetInputTargetId(uint16_t value) override { m_inputTargetId = value; }
  uint16_t GetInputTargetId() const override { return m_inputTargetId; }
  void SetScreenOption(uint8_t value) override { m_screenOption = value; }
  uint8_t GetScreenOption() const override { return m_screenOption; }
  void SetWebServerFlag(uint8_t value) override { m_webServerFlag = value; }
  uint8_t GetWebServerFlag() const override { return m_webServerFlag; }
  // A zero is replaced by 650, the same number the member starts with, so an entry left at zero
  // acts like one that was never set. An argument of 0 stores 650, while 1 stores 1. Change both
  // places together if the default changes.
  void SetHeaderWord214(uint16_t value) override { m_headerWord214 = value == 0 ? 650 : value; }
  uint16_t GetHeaderWord214() const override { return m_headerWord214; }
  void SetWebTlsEnabled(uint8_t value) override { m_webTlsEnabled = value; }
  // Returns the stored byte although the name reads like a bool. Test it for nonzero rather than
  // comparing it with true, since a stored 2 counts as set but does not equal true. It is
  // independent of m_webTlsOption.
  uint8_t IsWebTlsEnabled() const override { return m_webTlsEnabled; }
  void SetDefaultLanguage(uint32_t value) override { m_defaultLanguage = value; }
  // Stored in 32 bits but returned in 8, so just the low byte comes back: 3 reads as 3, 258 reads
  // as 2. Languages are told apart here up to number 255.
  uint8_t GetDefaultLanguage() const override { return static_cast<uint8_t>(m_defaultLanguage); }
  void SetPercent1(uint8_t value) override { m_percent1 = value; }
  void SetPercent2(uint8_t value) override { m_percent2 = value; }
  // Setter and getter use different units: the setter stores the byte, the getter returns it times
  // 100. The default 5 reads as 500 and the largest byte, 255, as 25500. Do not pass the result
  // back to the setter, which takes 8 bits. GetPercent2 works the same way.
  uint32_t GetPercent1() const override { return m_percent1 * 100u; }
  uint32_t GetPercent2() const override { return m_percent2 * 100u; }
  void SetBindingFlag1(uint8_t value) override { m_bindingFlag1 = value; }
  void SetBindingFlag2(uint8_t value) override { m_bindingFlag2 = value; }
  // Exactly 1 counts as set; a stored 2 reads as false. This is stricter than
  // GetAcknowledgeWhileActive, which accepts any nonzero byte.
  bool IsBindingFlag1() const override { return m_bindingFlag1 == 1; }
  bool IsBindingFlag2() const override { return m_bindingFlag2 == 1; }
  // The caller must supply at least 23 readable ids, as the pointer carries no length. They are
  // copied, so the source array may be released afterwards.
  void SetSystemImageIds(const uint32_t* ids) override {
    // The bound 23 has to match the size of m_systemImageIds and the check in GetSystemImageId;
    // change the three together.
    for (int i = 0; i < 23; ++i) m_systemImageIds[i] = ids[i];
  }
  // Valid indexes are 0 to 22. Index 23 and above give 0, which is also what an entry holds before
  // SetSystemImageIds has run.
  uint32_t GetSystemImageId(uint32_t index) const override { return index < 23 ? m_systemImageIds[index] : 0; }
  void SetStorageOptions(uint8_t first, uint8_t second) override {
    m_storageOption1 = first, m_storageOption2 = second;
  }
  uint8_t GetStorageOption1() const override { return m_storageOption1; }
  uint8_t GetStorageOption2() const override { return m_storageOption2; }
  void SetFileSelectionOptions(uint8_t first, uint8_t second) override {
    m_fileSelectionOption1 = first, m_fileSelectionOption2 = second;
  }
  uint8_t GetFileSelectionOption1() const override { return m_fileSelectionOption1; }
  uint8_t GetFileSelectionOption2() const override { return m_fileSelectionOption2; }
  void SetNoImagePrefetch(uint8_t value) override { m_noImagePrefetch = value; }
  uint8_t IsNoImagePrefetch() const override { return m_noImagePrefetch; }
  void SetStoredTextId(uint32_t id) override { m_storedTextId = id; }
  // Looks the text up at each call, since just the id is stored. A change of the project texts
  // after SetStoredTextId therefore shows up in the next result.
  std::string GetStoredText() const override { return GetProjectText(m_storedTextId); }

  void SetModuleFactory(boost::shared_ptr<Factory::FactoryAbs> factory) override;
  // Returns a share, unlike the other module getters, which lend plain pointers. A caller that
  // keeps it can hold the factory alive beyond the project.
  boost::shared_ptr<Factory::FactoryAbs> GetModuleFactory() const override { return m_moduleFactory; }
  void SetRecipeManager(boost::shared_ptr<RecipeManager> manager) override;
  // A const project selects the overload below, which yields a const manager. The same pairing
  // protects the other modules that have two getters.
  RecipeManager* GetRecipeManager() override { return m_recipeManager.get(); }
  const RecipeManager* GetRecipeManager() const override { return m_recipeManager.get(); }
  void SetEventManager(boost::shared_ptr<EventManagerAbs> manager) override;
  EventManagerAbs* GetEventManager() override { return m_eventManager.get(); }
  const EventManagerAbs* GetEventManager() const override { return m_eventManager.get(); }
  void SetGraphBlockManager(boost::shared_ptr<GraphBlockManager> manager) override;
  GraphBlockManager* GetGraphBlockManager() override { return m_graphBlockManager.get(); }
  const GraphBlockManager* GetGraphBlockManager() const override { return m_graphBlockManager.get(); }
  void SetPrinter(boost::shared_ptr<KPN::Print::PrinterAbs> printer) override;
  KPN::Print::PrinterAbs* GetPrinter() override { return m_printer.get(); }
  const KPN::Print::PrinterAbs* GetPrinter() const override { return m_printer.get(); }
  // Takes sole ownership, so the caller has to move its pointer in and must reach the service
  // through GetTouchService from then on.
  void SetTouchService(std::unique_ptr<KPN::Touch::Touchscreen> touch) override;
  KPN::Touch::Touchscreen* GetTouchService() override { return m_touchService.get(); }
  const KPN::Touch::Touchscreen* GetTouchService() const override { return m_touchService.get(); }
  void SetTouchOption(uint8_t flag, uint32_t tagId) override;
  // This is a std::shared_ptr, while most of the modules use boost::shared_ptr. The two types do
  // not convert into each other, so a window must be created with the std one.
  void SetRuntimeWindow(std::shared_ptr<Wnd::Window> window) override;
  Wnd::Window* GetRuntimeWindow() override { return m_runtimeWindow.get(); }
  const Wnd::Window* GetRuntimeWindow() const override { return m_runtimeWindow.get(); }
  void SetTagModule(boost::shared_ptr<Tag::Services> module) override;
  Tag::Services* GetTagModule() override { return m_tagModule.get(); }
  const Tag::Services* GetTagModule() const override { return m_tagModule.get(); }
  Tag::ConnectionStatus* GetConnectionStatus() const override;
  void SetAlarmService(boost::shared_ptr<Alarm::ServiceAbs> service) override;
  // Const on the project does not carry over to the service: even a const Project hands out a
  // pointer through which the alarm service can be changed.
  Alarm::ServiceAbs* GetAlarmService() const override { return m_alarmService.get(); }
  KPN::Utility::GuiRequestList* GetGuiRequestList() override { return m_guiRequestList.get(); }
  const KPN::Utility::GuiRequestList* GetGuiRequestList() const override { return m_guiRequestList.get(); }
  KPN::Controls::ParameterListData* GetParameterListData() override { return m_parameterLists.get(); }
  // Stores a borrowed pointer. The timers must outlive their registration here; their owner can
  // end it by passing null, which is also the state before the first call.
  void SetInactivityTimers(InactivityTimers* timers) override { m_inactivityTimers = timers; }

  KPN::DeSer::ProjectTables& GetProjectTables() override { return *m_tables; }
  KPN::DeSer::StringMap& GetTextTable2() override;
  KPN::DeSer::StringMap& GetTextTable3() override;
  std::string GetText2(uint32_t id) const override;
  std::string GetText3(uint32_t id) const override;
  ValueMapTable& GetValueMapTable() override;
  const ValueMapTable& GetValueMapTable() const override;
  std::vector<KPN::DeSer::IdList>& GetIdLists() override;
  std::map<uint16_t, uint8_t>* GetIdByteMap() override;
  const std::map<uint16_t, uint8_t>* GetIdByteMap() const override;
  FontStyleTable& GetFontStyleTable() override;
  StartupService& GetStartupService() override { return m_startupService; }
  ConversionTable* GetConversionTable() override;
  const ConversionTable* GetConversionTable() const override;
  TagDisplayFormatMap& GetTagDisplayFormats() override;
  const TagDisplayFormatMap& GetTagDisplayFormats() const override;
  bool FindTagDisplayFormat(const Value* value, uint16_t& conversion, uint8_t& format) const override;
  // Callers fill and read the vector itself through this reference. The reference stays good while
  // the project lives, but pointers and iterators to single records may be invalidated when the
  // vector grows.
  std::vector<uint64_t>& GetTrendRecords() override { return m_trendRecords; }
  Rnd::FrameSettings& GetTableColors() override { return m_tableColors; }
  const Rnd::FrameSettings& GetTableColors() const override { return m_tableColors; }
  // The per-message settings of the system messages (header 352/356), read
  // with the project tables.
  SystemMessage::SettingsTable& GetMessageSettings() { return m_messageSettings; }

  TagNameTable& GetTagNameTable() override { return m_tagNames; }
  const TagNameTable& GetTagNameTable() const override { return m_tagNames; }
  std::string& GetTagDisplayName(std::string& out, const Value* value) const override;
  // No length comes with the record pointer, so it is up to the caller to pass a complete record.
  // The same goes for HasObjectFlag4.
  uint16_t GetObjectTypeId(const uint8_t* record) const override;
  bool HasObjectFlag4(const uint8_t* record) const override;
  // Reads the same counter as GetTagCount, so the two results cannot differ.
  uint32_t GetTagTotal() const override { return m_tagCount; }

  void SetImageFileName(uint32_t imageId, const std::string& name) override;
  uint32_t AddImageFileName(const std::string& name) override;
  const std::string& GetImageFileName(uint32_t imageId) const override;
  uint32_t GetImageCount() const override { return static_cast<uint32_t>(m_imageFileNames.size()); }
  std::vector<AnimatedImage>& GetAnimatedImages() override { return m_animatedImages; }

  // Lends the object held in the slot, or null while the slot is empty. The project keeps
  // ownership, so the caller must not delete it. This applies to the four getters below as well.
  Value* GetAlarmListStateValue() override { return m_stateValues[kAlarmListState].get(); }
  Value* GetAlarmListValue1() override { return m_stateValues[kAlarmList1].get(); }
  Value* GetAlarmListValue2() override { return m_stateValues[kAlarmList2].get(); }
  Value* GetAlarmListValue3() override { return m_stateValues[kAlarmList3].get(); }
  // Not the same source as GetBusySystemValue: this one returns an object the project owns in
  // m_stateValues, the other looks up system value 112.
  Value* GetBusyValue() override { return m_stateValues[kBusy].get(); }

  // A zero header word means 1000, any other number is taken literally: 250 gives 250 and 1 gives
  // 1. Use this method rather than GetHeaderWord124 when a size is needed, or the zero case is
  // lost.
  uint32_t GetAlarmHistorySize() const override { return m_headerWord124 != 0 ? m_headerWord124 : 1000u; }
  void SetAlarmHistoryReset(bool on) override { m_alarmHistoryReset = on; }
  bool GetAlarmHistoryReset() const override { return m_alarmHistoryReset; }
  bool GetAcknowledgeWhileActive() const override { return m_optionBit0 != 0; }
  // Borrowed, not owned: whoever deletes the value has to pass null here first, because
  // GetAlarmPendingValue returns the pointer unchecked.
  void SetAlarmPendingValue(Value* value) override { m_alarmPendingValue = value; }
  void SetStartTime(const KPN::Utility::DateTime& time) override { m_startTime = time; }
  // Returns the address of a member and so is never null, even before SetStartTime. A null test
  // cannot tell whether a start time was set; until then the pointer leads to a
  // default-constructed DateTime.
  const KPN::Utility::DateTime* GetStartTime() const override { return &m_startTime; }
  Value* GetAlarmPendingValue() const override { return m_alarmPendingValue; }
  void SetInactivityTimeout(int32_t milliseconds) override;
  void ResetInactivityTimers() override;

 private:
  void ReadBootDevicePrefix();
  std::string m_projectDirectory;
  std::string m_projectName;
  std::string m_projectFilePath;
  std::string m_dataDirectory;
  uint32_t m_buildCount = 0;
  uint32_t m_projectVersion = 0;
  uint8_t m_alarmPriority = 0;
  uint8_t m_applicationStateReset = 0;
  // These four flags and the pointer m_runtimeMode have no initialiser here, so each constructor
  // of the class has to set them; reading one left out would be undefined behaviour.
  bool m_communicationOff;
  bool m_simulation;
  bool m_atfTest;
  bool m_ungracefulCommShutdown;
  // Borrowed from the application, which must keep the number alive as long as the project. Since
  // the address is kept and not the number, a later change of mode is visible through it without a
  // call.
  const int* m_runtimeMode;

  std::string m_visualisationName;
  uint8_t m_clientNumber = 0;
  std::string m_visualisationGroupName;
  std::string m_spfFilePath;
  std::time_t m_projectFileTime = 0;
  std::vector<std::string> m_applicationFiles;
  uint16_t m_touchSettings[2] = {0, 0};
  boost::shared_ptr<KPN::DeSer::StringMap> m_textMap;
  uint32_t m_tagCountOfType[256] = {};
  uint32_t m_tagCount = 0;
  // Per type code the first tag id, kNoTagId before the first tag of the type.
  static constexpr uint32_t kNoTagId = 0xFFFFFFFFu;
  // Has no initialiser, unlike the counts above. Empty braces would give 0, which differs from
  // kNoTagId and would read as a found tag, so the constructor has to fill all 256 entries.
  uint32_t m_firstTagIdOfType[256];
  // One id can have several values, hence the vector. Destroying the map frees the lists but not
  // the values, which are plain pointers.
  std::map<uint32_t, std::vector<Value*>> m_systemValues;
  std::string m_languageFolder;
  std::unique_ptr<KPN::DeSer::ProjectTables> m_tables;
  std::map<uint32_t, uint32_t> m_imageStates;
  // The file is declared before the folder, while StoreVideoState and GetVideoState take the
  // folder first. Assign the members by name: both are strings, so the compiler would accept a
  // swap without a word.
  struct VideoState {
    std::string file, folder;
    uint32_t value1 = 0, value2 = 0;
  };
  std::map<uint32_t, VideoState> m_videoStates;
  // Plain pointers that start as null, so code using them has to allow for a project without these
  // values.
  Value* m_pointerX = nullptr;
  Value* m_pointerY = nullptr;
  std::string m_bootDevicePrefix;
  int32_t m_deviceFamily = 5;
  int32_t m_deviceModel = 0;
  KPN::Utility::DateTime m_startTime;
  std::map<uint8_t, int> m_communicationNumbers;
  uint8_t m_communicationCount = 0;
  bool m_bitTagFlag = false;
  std::unique_ptr<KPN::DeSer::Tag::TagRuntimeData> m_tagRuntimeData;
  // The names are indexes into m_stateValues. kStateValueCount must stay last because it sizes the
  // array: counting from 0, kBusy is 8 and the count 9. Insert new entries before it.
  enum StateValue {
    kLanguage,
    kWindowFrame,
    kAlarmPriority,
    kAlarmListState,
    kUserLogger,
    kAlarmList1,
    kAlarmList2,
    kAlarmList3,
    kBusy,
    kStateValueCount
  };
  // Owned by the project. As the array is declared before the modules, its values are destroyed
  // after the project has dropped those, and a module may still point to them until then.
  std::unique_ptr<Value> m_stateValues[kStateValueCount];
  Rnd::FrameSettings m_tableColors;
  SystemMessage::SettingsTable m_messageSettings;
  TagNameTable m_tagNames;
  std::vector<uint64_t> m_trendRecords;
  std::vector<std::string> m_imageFileNames;
  std::vector<AnimatedImage> m_animatedImages;
  bool m_alarmHistoryReset = false;
  Value* m_alarmPendingValue = nullptr;
  std::string m_printFileName;
  // Starts with all bits set, which keeps 0 usable as a real stored value.
  uint32_t m_startValue = 0xFFFFFFFFu;
  uint32_t m_headerWord124 = 0;
  uint8_t m_defaultTextStyleFlag1 = 0;
  uint8_t m_defaultTextStyleFlag2 = 0;
  uint8_t m_defaultTextStyleFlag3 = 0;
  uint8_t m_defaultTextStyleFlag4 = 0;
  uint8_t m_defaultTextSize = 0;
  uint32_t m_headerWord478 = 0;
  uint16_t m_webAuxiliaryPort = 0;
  uint16_t m_webServerPort = 0;
  uint8_t m_webTlsOption = 0;
  std::string m_webCertificateFile;
  std::string m_webKeyFile;
  uint32_t m_webSessionValue = 0;
  // The 30 holds until the setter runs. A stored 0 stays 0, since there is no substitution as in
  // SetHeaderWord214.
  uint16_t m_webTimeSeconds = 30;
  uint32_t m_displayWidth = 0;
  uint32_t m_displayHeight = 0;
  uint8_t m_screenChangeFlag = 0;
  uint32_t m_headerWord122 = 0;
  uint8_t m_userLogFlag1 = 0;
  uint8_t m_userLogFlag2 = 0;
  uint8_t m_userLogFlag3 = 0;
  uint16_t m_userLogValue1 = 0;
  uint16_t m_userLogValue2 = 0;
  uint32_t m_userLogValue3 = 0;
  uint32_t m_userLogValue4 = 0;
  uint8_t m_headerFlag37 = 0;
  uint32_t m_headerByte36 = 0;
  uint8_t m_headerByte38 = 0;
  uint16_t m_headerWord40 = 12;
  uint8_t m_headerByte39 = 0;
  uint32_t m_color1 = 0xFFC0C0C0u;
  uint32_t m_color2 = 0xFF000000u;
  uint32_t m_color3 = 0xFF000080u;
  uint8_t m_headerFlag148 = 0;
  uint8_t m_optionBit0 = 0;
  uint8_t m_optionBit1 = 0;
  uint8_t m_optionBit2 = 0;
  uint8_t m_nodeCommunicationIndex = 0;
  uint8_t m_screenManagerFlag = 1;
  uint8_t m_userListOption = 0;
  uint32_t m_inputTarget = 0;
  // Starts at the largest 16-bit number, so that id 0 can be told from an id that was not set.
  uint16_t m_inputTargetId = 0xFFFF;
  uint8_t m_screenOption = 1;
  uint8_t m_webServerFlag = 0;
  uint16_t m_headerWord214 = 650;
  uint8_t m_webTlsEnabled = 0;
  uint32_t m_defaultLanguage = 0;
  // Kept unscaled; the getters multiply by 100, so these defaults are seen outside as 500.
  uint8_t m_percent1 = 5, m_percent2 = 5;
  uint8_t m_bindingFlag1 = 0, m_bindingFlag2 = 0;
  uint32_t m_systemImageIds[23] = {};
  uint8_t m_storageOption1 = 0, m_storageOption2 = 0;
  uint8_t m_fileSelectionOption1 = 1, m_fileSelectionOption2 = 0;
  uint8_t m_noImagePrefetch = 0;
  uint32_t m_storedTextId = 0;

  InactivityTimers* m_inactivityTimers = nullptr;
  // The modules, declared so that they are released in reverse order: the
  // GUI request list and the alarm service first, the module factory last.
  boost::shared_ptr<Factory::FactoryAbs> m_moduleFactory;
  // Releasing a shared pointer ends the project's share and no more. The release order therefore
  // fixes the order of destruction just for modules of which no one else holds a copy.
  boost::shared_ptr<RecipeManager> m_recipeManager;
  boost::shared_ptr<EventManagerAbs> m_eventManager;
  boost::shared_ptr<GraphBlockManager> m_graphBlockManager;
  boost::shared_ptr<KPN::Print::PrinterAbs> m_printer;
  // Sole ownership, so the service really is destroyed at its turn: after the project has let go
  // of the runtime window and before it releases the printer.
  std::unique_ptr<KPN::Touch::Touchscreen> m_touchService;
  std::shared_ptr<Wnd::Window> m_runtimeWindow;
  boost::shared_ptr<Tag::Services> m_tagModule;
  // Its place puts the release after that of the alarm service and before that of the tag module,
  // so the configuration share still exists while the alarm service goes.
  boost::shared_ptr<ConfigAbs> m_config;
  boost::shared_ptr<Alarm::ServiceAbs> m_alarmService;
  std::unique_ptr<KPN::Utility::GuiRequestList> m_guiRequestList;
  // Held by value and declared after the modules, so it is destroyed while the GUI request list
  // and the module pointers above are still in place.
  StartupService m_startupService;
  // Its state values are shown by buttons of screens, which go first.
  std::unique_ptr<KPN::Controls::ParameterListData> m_parameterLists;
};
