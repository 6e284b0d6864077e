// The runtime environment facade: how every part of the runtime reaches the
// loaded project (identity, paths, header settings, tables) and the
// process-wide services that belong to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <boost/shared_ptr.hpp>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct AnimatedImage;
// A system value was asked for by an id that the project never registered
// (or registered without a value).
class UnkownSystemValueID : public std::logic_error {
 public:
  explicit UnkownSystemValueID(uint32_t id) : std::logic_error("Unknown system value id " + std::to_string(id)) {}
};

class ConfigAbs;
class StartupService;
class ConversionTable;
class EventManagerAbs;
class FontStyleTable;
class GraphBlockManager;
class InactivityTimers;
class RecipeManager;
class ScreenTable;
class TagDisplayFormatMap;
class TagNameTable;
class ValueMapTable;
class Value;
namespace KPN {
namespace DeSer {
struct ProjectTables;
}
}  // namespace KPN
namespace Alarm {
class ServiceAbs;
}
namespace Factory {
class FactoryAbs;
}
namespace KPN {
namespace DeSer {
class StringMap;
struct IdList;
namespace Tag {
class TagRuntimeData;
}
}  // namespace DeSer
namespace Print {
class PrinterAbs;
}
namespace Touch {
class Touchscreen;
}
namespace Utility {
class DateTime;
class GuiRequestList;
}  // namespace Utility
namespace Controls {
class ParameterListData;
}
}  // namespace KPN
namespace Rnd {
struct FrameSettings;
}
namespace Tag {
class ConnectionStatus;
class Services;
}  // namespace Tag
namespace Wnd {
class Window;
}

class ProjectAbs {
 public:
  virtual ~ProjectAbs() = default;

  virtual bool IsRodAzizalisationProcess() const = 0;
  virtual bool IsWebRuntimeMode() const = 0;
  virtual bool IsSimulation() const = 0;
  virtual bool IsAtfTest() const = 0;
  virtual bool UseUngracefulCommShutdown() const = 0;
  virtual bool IsCommunicationOff() const = 0;

  virtual void SetProjectDirectory(const std::string& dir) = 0;
  virtual const std::string& GetProjectDirectory() const = 0;
  virtual const std::string& GetProjectName() const = 0;
  virtual std::string GetProjectBaseName() const = 0;
  virtual void SetProjectFilePath(const std::string& path) = 0;
  virtual const std::string& GetProjectFilePath() const = 0;
  virtual void SetProjectName(const std::string& name) = 0;
  virtual void SetBuildCount(uint32_t count) = 0;
  virtual uint32_t GetBuildCount() const = 0;
  virtual void SetAlarmPriority(uint8_t priority) = 0;
  virtual uint8_t GetAlarmPriority() const = 0;
  virtual void SetProjectVersion(uint32_t version) = 0;
  virtual uint32_t GetProjectVersion() const = 0;

  virtual void SetDataDirectory(const std::string& path) = 0;
  virtual const std::string& GetDataDirectory() const = 0;

  virtual void SetApplicationStateReset(uint8_t reset) = 0;
  virtual uint8_t GetApplicationStateReset() const = 0;
  virtual void SetConfiguration(boost::shared_ptr<ConfigAbs> config) = 0;
  virtual ConfigAbs* GetConfiguration() = 0;
  virtual const ConfigAbs* GetConfiguration() const = 0;

  // What the project load hands over.
  virtual void SetVisualisationName(const std::string& name) = 0;
  virtual const std::string& GetVisualisationName() const = 0;
  virtual void SetVisualisationGroupName(const std::string& name) = 0;
  virtual const std::string& GetVisualisationGroupName() const = 0;
  // The number by which a web visualisation process is told apart from the
  // other web processes of its runtime (set once when its daemon link is
  // ready); 0 in every other process.
  virtual void SetClientNumber(uint8_t number) = 0;
  virtual uint8_t GetClientNumber() const = 0;
  virtual void SetSpfFilePath(const std::string& path) = 0;
  virtual const std::string& GetSpfFilePath() const = 0;
  virtual void SetProjectFileTime(std::time_t time) = 0;
  virtual std::time_t GetProjectFileTime() const = 0;
  virtual void SetApplicationFiles(const std::vector<std::string>& names) = 0;
  virtual const std::vector<std::string>& GetApplicationFiles() const = 0;
  virtual void SetTouchSettings(uint16_t first, uint16_t second) = 0;
  virtual uint16_t GetTouchSetting(unsigned which) const = 0;
  // The project text table (header 292/296), read by the common header
  // step of the runtime and the test tool alike.
  virtual KPN::DeSer::StringMap& GetTextMap() = 0;
  // A copy of a text of the project text table; the empty text for an
  // absent id. The table keeps no string per text to hand out.
  virtual std::string GetProjectText(uint32_t id) const = 0;

  // Registries of the tag section: per data type code a counter and the
  // first tag id (kept while none is remembered; 0 when none).
  virtual void CountTagOfType(uint8_t code) = 0;
  virtual uint32_t GetTagCountOfType(uint8_t code) const = 0;
  virtual uint32_t GetTagCount() const = 0;
  virtual void SetFirstTagIdOfType(uint8_t code, uint32_t tagId) = 0;
  virtual uint32_t GetFirstTagIdOfType(uint8_t code) const = 0;
  // System values by function id. GetSystemValue throws UnkownSystemValueID
  // for an id without value; FindSystemValue answers null instead, for the
  // callers that work on without it.
  virtual void AddSystemValue(uint32_t functionId, Value* value) = 0;
  virtual Value* GetSystemValue(uint32_t functionId) const = 0;
  virtual Value* FindSystemValue(uint32_t functionId) const = 0;
  // The communication manager's number of a communication index.
  virtual void SetCommunicationNumber(uint8_t index, int number) = 0;
  virtual int GetCommunicationNumber(uint8_t index) const = 0;
  virtual void SetCommunicationCount(uint8_t count) = 0;
  virtual uint8_t GetCommunicationCount() const = 0;
  // Whether a bit tag of a communication carries option bit 2.
  virtual void SetBitTagFlag(bool on) = 0;
  virtual bool GetBitTagFlag() const = 0;
  virtual KPN::DeSer::Tag::TagRuntimeData& GetTagRuntimeData() = 0;
  // State values that the project settings initialise.
  virtual Value* GetLanguageValue() = 0;
  virtual Value* GetWindowFrameValue() = 0;
  virtual Value* GetUserLoggerValue() = 0;
  virtual Value* GetAlarmPriorityValue() = 0;
  // Paths and file names.
  virtual void SetDataDirectoryFromText(uint32_t textId) = 0;
  virtual std::string& ResolveCustomPath(std::string& out, const std::string& path) const = 0;
  virtual std::string& GetMgfDirectory(std::string& out) const = 0;
  virtual ScreenTable& GetScreenTable() = 0;
  virtual std::string& GetScreenName(std::string& out, uint32_t screenId) const = 0;
  virtual std::string& GetScreenFilePath(std::string& out, uint32_t screenId) const = 0;
  virtual std::string& GetScreenVariantFilePath(std::string& out, uint32_t screenId, int32_t variant) const = 0;
  virtual std::string& GetLanguageScreenFilePath(std::string& out, int32_t screenId) const = 0;
  virtual void SetLanguageFolder(const std::string& folder) = 0;
  virtual std::string& FindLanguageTextFile(std::string& out, int32_t language, bool report) const = 0;
  virtual std::string& FindDataLanguageTextFile(std::string& out, int32_t language) const = 0;
  virtual std::string& GetTemporaryImageName(std::string& out, uint32_t objectId) const = 0;
  virtual void StoreImageState(uint32_t objectId, uint32_t value) = 0;
  virtual uint32_t GetImageState(uint32_t objectId) const = 0;
  virtual void StoreVideoState(uint32_t objectId, const std::string& folder, const std::string& file, uint32_t value1,
                               uint32_t value2) = 0;
  virtual bool GetVideoState(uint32_t objectId, std::string& folder, std::string& file, uint32_t& value1,
                             uint32_t& value2) const = 0;

  // System values registered under one function id, in registration order;
  // throws UnkownSystemValueID for an id never registered.
  virtual const std::vector<Value*>& GetSystemValues(uint32_t functionId) const = 0;
  virtual void RefreshSystemValues() = 0;
  virtual void RefreshSystemValueGroup() = 0;
  virtual void UpdateUptime() = 0;
  virtual void SetSystemValue150(bool on) = 0;
  virtual Value* GetBusySystemValue() const = 0;
  virtual void SetPointerPositionValues(uint32_t x, uint32_t y) = 0;

  // Device identity and the boot storage.
  virtual int32_t GetDeviceFamily() const = 0;
  virtual int32_t GetDeviceModelNumber() const = 0;
  virtual const std::string& GetBootDevicePrefix() const = 0;
  virtual bool IsOnBootDevice(const std::string& path) const = 0;
  virtual bool IsStorageForbidden(const std::string& path) const = 0;

  // Settings the project loader copies from the project header.
  virtual void SetPrintFileName(const std::string& value) = 0;
  virtual const std::string& GetPrintFileName() const = 0;
  virtual void SetStartValue(uint32_t value) = 0;
  virtual uint32_t GetStartValue() const = 0;
  virtual void SetHeaderWord124(uint32_t value) = 0;
  virtual uint32_t GetHeaderWord124() const = 0;
  virtual void SetDefaultTextStyleFlag1(uint8_t value) = 0;
  virtual uint8_t GetDefaultTextStyleFlag1() const = 0;
  virtual void SetDefaultTextStyleFlag2(uint8_t value) = 0;
  virtual uint8_t GetDefaultTextStyleFlag2() const = 0;
  virtual void SetDefaultTextStyleFlag3(uint8_t value) = 0;
  virtual uint8_t GetDefaultTextStyleFlag3() const = 0;
  virtual void SetDefaultTextStyleFlag4(uint8_t value) = 0;
  virtual uint8_t GetDefaultTextStyleFlag4() const = 0;
  virtual void SetDefaultTextSize(uint8_t value) = 0;
  virtual uint8_t GetDefaultTextSize() const = 0;
  virtual void SetHeaderWord478(uint32_t value) = 0;
  virtual uint32_t GetHeaderWord478() const = 0;
  virtual void SetWebAuxiliaryPort(uint16_t value) = 0;
  virtual uint16_t GetWebAuxiliaryPort() const = 0;
  virtual void SetWebServerPort(uint16_t value) = 0;
  virtual uint16_t GetWebServerPort() const = 0;
  virtual void SetWebTlsOption(uint8_t value) = 0;
  virtual uint8_t GetWebTlsOption() const = 0;
  virtual void SetWebCertificateFile(const std::string& value) = 0;
  virtual const std::string& GetWebCertificateFile() const = 0;
  virtual void SetWebKeyFile(const std::string& value) = 0;
  virtual const std::string& GetWebKeyFile() const = 0;
  virtual void SetWebSessionValue(uint32_t value) = 0;
  virtual uint32_t GetWebSessionValue() const = 0;
  virtual void SetWebTimeSeconds(uint16_t value) = 0;
  virtual uint16_t GetWebTimeSeconds() const = 0;
  virtual void SetDisplayWidth(uint32_t value) = 0;
  virtual uint32_t GetDisplayWidth() const = 0;
  virtual void SetDisplayHeight(uint32_t value) = 0;
  virtual uint32_t GetDisplayHeight() const = 0;
  virtual void SetScreenChangeFlag(uint8_t value) = 0;
  virtual uint8_t GetScreenChangeFlag() const = 0;
  virtual void SetHeaderWord122(uint32_t value) = 0;
  virtual uint32_t GetHeaderWord122() const = 0;
  virtual void SetUserLogFlag1(uint8_t value) = 0;
  virtual uint8_t GetUserLogFlag1() const = 0;
  virtual void SetUserLogFlag2(uint8_t value) = 0;
  virtual uint8_t GetUserLogFlag2() const = 0;
  virtual void SetUserLogFlag3(uint8_t value) = 0;
  virtual uint8_t GetUserLogFlag3() const = 0;
  virtual void SetUserLogValue1(uint16_t value) = 0;
  virtual uint16_t GetUserLogValue1() const = 0;
  virtual void SetUserLogValue2(uint16_t value) = 0;
  virtual uint16_t GetUserLogValue2() const = 0;
  virtual void SetUserLogValue3(uint32_t value) = 0;
  virtual uint32_t GetUserLogValue3() const = 0;
  virtual void SetUserLogValue4(uint32_t value) = 0;
  virtual uint32_t GetUserLogValue4() const = 0;
  virtual void SetHeaderFlag37(uint8_t value) = 0;
  virtual uint8_t GetHeaderFlag37() const = 0;
  virtual void SetHeaderByte36(uint32_t value) = 0;
  virtual uint32_t GetHeaderByte36() const = 0;
  virtual void SetHeaderByte38(uint8_t value) = 0;
  virtual uint8_t GetHeaderByte38() const = 0;
  virtual void SetHeaderWord40(uint16_t value) = 0;
  virtual uint16_t GetHeaderWord40() const = 0;
  virtual void SetHeaderByte39(uint8_t value) = 0;
  virtual uint8_t GetHeaderByte39() const = 0;
  virtual void SetColor1(uint32_t value) = 0;
  virtual uint32_t GetColor1() const = 0;
  virtual void SetColor2(uint32_t value) = 0;
  virtual uint32_t GetColor2() const = 0;
  virtual void SetColor3(uint32_t value) = 0;
  virtual uint32_t GetColor3() const = 0;
  virtual void SetHeaderFlag148(uint8_t value) = 0;
  virtual uint8_t GetHeaderFlag148() const = 0;
  virtual void SetOptionBit0(uint8_t value) = 0;
  virtual uint8_t GetOptionBit0() const = 0;
  virtual void SetOptionBit1(uint8_t value) = 0;
  virtual uint8_t GetOptionBit1() const = 0;
  virtual void SetOptionBit2(uint8_t value) = 0;
  virtual uint8_t GetOptionBit2() const = 0;
  virtual void SetNodeCommunicationIndex(uint8_t value) = 0;
  virtual uint8_t GetNodeCommunicationIndex() const = 0;
  virtual void SetScreenManagerFlag(uint8_t value) = 0;
  virtual uint8_t GetScreenManagerFlag() const = 0;
  virtual void SetUserListOption(uint8_t value) = 0;
  virtual uint8_t GetUserListOption() const = 0;
  virtual void SetInputTarget(uint32_t value) = 0;
  virtual uint32_t GetInputTarget() const = 0;
  virtual void SetInputTargetId(uint16_t value) = 0;
  virtual uint16_t GetInputTargetId() const = 0;
  virtual void SetScreenOption(uint8_t value) = 0;
  virtual uint8_t GetScreenOption() const = 0;
  virtual void SetWebServerFlag(uint8_t value) = 0;
  virtual uint8_t GetWebServerFlag() const = 0;
  // Header word 214; 0 stores 650.
  virtual void SetHeaderWord214(uint16_t value) = 0;
  virtual uint16_t GetHeaderWord214() const = 0;
  virtual void SetWebTlsEnabled(uint8_t value) = 0;
  virtual uint8_t IsWebTlsEnabled() const = 0;
  virtual void SetDefaultLanguage(uint32_t value) = 0;
  virtual uint8_t GetDefaultLanguage() const = 0;
  // Percent bytes are stored as given and read as hundredths.
  virtual void SetPercent1(uint8_t value) = 0;
  virtual void SetPercent2(uint8_t value) = 0;
  virtual uint32_t GetPercent1() const = 0;
  virtual uint32_t GetPercent2() const = 0;
  virtual void SetBindingFlag1(uint8_t value) = 0;
  virtual void SetBindingFlag2(uint8_t value) = 0;
  virtual bool IsBindingFlag1() const = 0;
  virtual bool IsBindingFlag2() const = 0;
  virtual void SetSystemImageIds(const uint32_t* ids) = 0;
  virtual uint32_t GetSystemImageId(uint32_t index) const = 0;
  virtual void SetStorageOptions(uint8_t first, uint8_t second) = 0;
  virtual uint8_t GetStorageOption1() const = 0;
  virtual uint8_t GetStorageOption2() const = 0;
  virtual void SetFileSelectionOptions(uint8_t first, uint8_t second) = 0;
  virtual uint8_t GetFileSelectionOption1() const = 0;
  virtual uint8_t GetFileSelectionOption2() const = 0;
  virtual void SetNoImagePrefetch(uint8_t value) = 0;
  virtual uint8_t IsNoImagePrefetch() const = 0;
  virtual void SetStoredTextId(uint32_t id) = 0;
  virtual std::string GetStoredText() const = 0;

  // ---- the runtime's modules ----
  // Shared with the application, which makes them through its module
  // factory; the facade keeps one reference of each and releases them in
  // reverse order (tag module and configuration first, module factory last).
  virtual void SetModuleFactory(boost::shared_ptr<Factory::FactoryAbs> factory) = 0;
  virtual boost::shared_ptr<Factory::FactoryAbs> GetModuleFactory() const = 0;
  virtual void SetRecipeManager(boost::shared_ptr<RecipeManager> manager) = 0;
  virtual RecipeManager* GetRecipeManager() = 0;
  virtual const RecipeManager* GetRecipeManager() const = 0;
  virtual void SetEventManager(boost::shared_ptr<EventManagerAbs> manager) = 0;
  virtual EventManagerAbs* GetEventManager() = 0;
  virtual const EventManagerAbs* GetEventManager() const = 0;
  virtual void SetGraphBlockManager(boost::shared_ptr<GraphBlockManager> manager) = 0;
  virtual GraphBlockManager* GetGraphBlockManager() = 0;
  virtual const GraphBlockManager* GetGraphBlockManager() const = 0;
  virtual void SetPrinter(boost::shared_ptr<KPN::Print::PrinterAbs> printer) = 0;
  virtual KPN::Print::PrinterAbs* GetPrinter() = 0;
  virtual const KPN::Print::PrinterAbs* GetPrinter() const = 0;
  // Takes ownership; the touch service it replaces is deleted.
  virtual void SetTouchService(std::unique_ptr<KPN::Touch::Touchscreen> touch) = 0;
  virtual KPN::Touch::Touchscreen* GetTouchService() = 0;
  virtual const KPN::Touch::Touchscreen* GetTouchService() const = 0;
  // The touch defect handling (flag non-zero: on) with its indicator tag;
  // nothing without a touch service.
  virtual void SetTouchOption(uint8_t flag, uint32_t tagId) = 0;
  virtual void SetRuntimeWindow(std::shared_ptr<Wnd::Window> window) = 0;
  virtual Wnd::Window* GetRuntimeWindow() = 0;
  virtual const Wnd::Window* GetRuntimeWindow() const = 0;
  virtual void SetTagModule(boost::shared_ptr<Tag::Services> module) = 0;
  virtual Tag::Services* GetTagModule() = 0;
  virtual const Tag::Services* GetTagModule() const = 0;
  // The tag module's connection status; null without a tag module.
  virtual Tag::ConnectionStatus* GetConnectionStatus() const = 0;
  virtual void SetAlarmService(boost::shared_ptr<Alarm::ServiceAbs> service) = 0;
  virtual Alarm::ServiceAbs* GetAlarmService() const = 0;
  // Made with the facade, deleted first when it goes.
  virtual KPN::Utility::GuiRequestList* GetGuiRequestList() = 0;
  virtual const KPN::Utility::GuiRequestList* GetGuiRequestList() const = 0;
  // The parameter entries of the project and the state of its parameter
  // lists; none without a runtime facade.
  virtual KPN::Controls::ParameterListData* GetParameterListData() { return nullptr; }
  // The GUI runner's inactivity timers (not owned); the two operations do
  // nothing until the runner has handed them over.
  virtual void SetInactivityTimers(InactivityTimers* timers) = 0;
  virtual void SetInactivityTimeout(int32_t milliseconds) = 0;
  virtual void ResetInactivityTimers() = 0;

  // ---- project tables ----
  // The project text table is shared with the tag module.
  virtual boost::shared_ptr<KPN::DeSer::StringMap> GetProjectTextTable() const = 0;
  virtual KPN::DeSer::StringMap* GetProjectTextTablePointer() = 0;
  virtual std::string GetProjectTextOf(uint32_t id) const = 0;
  // The text's bytes and length; {null, 0} for an absent or empty text.
  virtual std::pair<const char*, std::size_t> GetProjectTextView(uint32_t id) const = 0;
  // The tables the project-table steps fill.
  virtual KPN::DeSer::ProjectTables& GetProjectTables() = 0;
  // Text tables 2 (header 480/478) and 3 (header 428/432), read with the
  // project tables; not the project text table of GetProjectText. The
  // look-ups name their table: GetText2 is the one for texts such as a
  // viewer's URL or a webcam's address and login; the empty text for an
  // absent id.
  virtual KPN::DeSer::StringMap& GetTextTable2() = 0;
  virtual KPN::DeSer::StringMap& GetTextTable3() = 0;
  virtual std::string GetText2(uint32_t id) const = 0;
  virtual std::string GetText3(uint32_t id) const = 0;
  // The value maps through which screen objects take property values from
  // tags (header 0x288/0x28C), read with the project tables.
  virtual ValueMapTable& GetValueMapTable() = 0;
  virtual const ValueMapTable& GetValueMapTable() const = 0;
  virtual std::vector<KPN::DeSer::IdList>& GetIdLists() = 0;
  virtual std::map<uint16_t, uint8_t>* GetIdByteMap() = 0;
  virtual const std::map<uint16_t, uint8_t>* GetIdByteMap() const = 0;
  virtual FontStyleTable& GetFontStyleTable() = 0;
  // The environment's start-up service (owned by it).
  virtual StartupService& GetStartupService() = 0;
  virtual ConversionTable* GetConversionTable() = 0;
  virtual const ConversionTable* GetConversionTable() const = 0;
  virtual TagDisplayFormatMap& GetTagDisplayFormats() = 0;
  virtual const TagDisplayFormatMap& GetTagDisplayFormats() const = 0;
  virtual bool FindTagDisplayFormat(const Value* value, uint16_t& conversion, uint8_t& format) const = 0;
  // 8-byte records of the trend section.
  virtual std::vector<uint64_t>& GetTrendRecords() = 0;
  // The colour and frame record with which tables and control frames start.
  virtual Rnd::FrameSettings& GetTableColors() = 0;
  virtual const Rnd::FrameSettings& GetTableColors() const = 0;

  // ---- tag names and screen object records ----
  virtual TagNameTable& GetTagNameTable() = 0;
  virtual const TagNameTable& GetTagNameTable() const = 0;
  // The composed name of a tag from the project's table of tag names
  // (TagNameTable::GetFullName of its value); empty for no value, a value
  // without a name node, or a project without names.
  virtual std::string& GetTagDisplayName(std::string& out, const Value* value) const = 0;
  // The object type at offset 12 of a screen object record; 0xFFFF for none.
  virtual uint16_t GetObjectTypeId(const uint8_t* record) const = 0;
  // Bit 4 of byte 15 of a screen object record; false for none.
  virtual bool HasObjectFlag4(const uint8_t* record) const = 0;
  virtual uint32_t GetTagTotal() const = 0;

  // ---- project images ----
  // File names relative to "appl/bmp/", by image id; an unknown id has the
  // empty name.
  virtual void SetImageFileName(uint32_t imageId, const std::string& name) = 0;
  // Registers a further image under the next free id and returns that id.
  virtual uint32_t AddImageFileName(const std::string& name) = 0;
  virtual const std::string& GetImageFileName(uint32_t imageId) const = 0;
  virtual uint32_t GetImageCount() const = 0;
  // The animated images; the GUI runner registers their frames as images.
  virtual std::vector<AnimatedImage>& GetAnimatedImages() = 0;

  // ---- further state values ----
  virtual Value* GetAlarmListStateValue() = 0;
  virtual Value* GetAlarmListValue1() = 0;
  virtual Value* GetAlarmListValue2() = 0;
  virtual Value* GetAlarmListValue3() = 0;
  virtual Value* GetBusyValue() = 0;

  // ---- alarm settings ----
  // The history's capacity: header word 124 of the project, 1000 when the
  // project leaves it 0.
  virtual uint32_t GetAlarmHistorySize() const = 0;
  // Set by a special function: the next alarm start begins with an empty history.
  virtual void SetAlarmHistoryReset(bool on) = 0;
  virtual bool GetAlarmHistoryReset() const = 0;
  // Whether an active alarm that needs acknowledgement already awaits it
  // (option bit 0 of the project header).
  virtual bool GetAcknowledgeWhileActive() const = 0;
  // The bool value that is set while an alarm needs attention; null for none.
  virtual void SetAlarmPendingValue(Value* value) = 0;
  virtual Value* GetAlarmPendingValue() const = 0;

  // ---- start time ----
  // The local time at construction unless set; uptime counts from it.
  virtual void SetStartTime(const KPN::Utility::DateTime& time) = 0;
  virtual const KPN::Utility::DateTime* GetStartTime() const = 0;
};
