#include "project/load/ProjectLoad.h"
#include "platform/wince/HostFiles.h"

#include "platform/comm/kq/Manager.h"
#include "project/config/ConfigAbs.h"
#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "project/file/ProjectFile.h"
#include "project/file/SectionReader.h"
#include "project/file/StringMap.h"
#include "project/load/LoadTraceAbs.h"
#include "project/load/TagServicesAbs.h"
#include "project/tables/ProjectTables.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/ProjectLoadMessages.h"
#include "utility/Directory.h"
#include "utility/HeapPrefault.h"
#include "utility/Log.h"
#include "utility/StringFunctions.h"

namespace KPN {
namespace DeSer {

namespace {

constexpr std::size_t TagCountOffset = 236;
// The heap a load takes per tag: what stays (about 290 bytes at 100,000
// tags) and what it gives back on the way.
constexpr std::size_t LoadHeapBytesPerTag = 320;

void SetProjectFileTime(ProjectAbs& project) {
  project.SetProjectFileTime(wince::StatHostPath(project.GetProjectFilePath()).modified);
}

void RegisterApplicationFiles(ProjectLoadParameters& p, ProjectAbs& project) {
  KPN::Utility::Directory listing;
  std::vector<std::string> names;
  if (listing.OpenAndList(p.projectPath + "appl/", {"*.*"}, false)) listing.GetFileNames(names);
  project.SetApplicationFiles(names);
}

bool DeserializeProject(ProjectLoadParameters& p, ProjectAbs& project) {
  if (p.hooks.splashText) p.hooks.splashText("Deserializing project...");
  // The file being read is the project file: its folder is not listed
  // again to find it (a file put beside it meanwhile changes nothing).
  project.SetProjectFilePath(!p.reader.FileName().empty() ? p.reader.FileName()
                                                          : GetProjectFilePath(p.projectPath, p.visualisationName));

  if (p.hooks.trace) p.hooks.trace->StartTimer();
  const bool readTagNames = p.mode == LoadMode::Tool || (p.header[36] < 5 && (p.header[453] & 0x01) != 0);
  if (!ReadCommonHeader(p, project, readTagNames)) return false;
  // The screens' prefetch file is named after the project, which the
  // header step has just made known; the runtime and the tool look in the
  // same place.
  project.SetSpfFilePath(p.projectPath + "appl/" + project.GetProjectBaseName() + ".spf");
  if (p.mode == LoadMode::Runtime) {
    HandHeaderValues(p.header, project);
    ReadHeaderAssignments(p.reader, p.header, project.GetProjectTables());
    if (p.hooks.installUserLog) p.hooks.installUserLog(project);
  }

  std::shared_ptr<Tag::Deserializer> deserializer =
      std::make_shared<Tag::Deserializer>(p.reader, project, p.header, p.factory, p.tagServices);
  deserializer->SetRegistrationObserver(p.registrationObserver);
  deserializer->SetTrace(p.hooks.trace);
  if (!deserializer->Deserialize()) return false;
  p.q2qServiceStarter = deserializer->GetQ2QServiceStarter();
  if (p.hooks.createGraphBlocks && !p.hooks.createGraphBlocks(project, p.reader, p.header)) return false;

  if (p.mode == LoadMode::Runtime) {
    // The tags exist: the system values take their first values.
    project.RefreshSystemValues();
    if (!ReadProjectTables(p, project, *deserializer)) return false;
  } else {
    project.SetTouchSettings(U16At(p.header, 0x48), U16At(p.header, 0x4A));
  }
  deserializer->StartCommunications();
  if (p.hooks.trace) {
    p.hooks.trace->Write("Started communications");
    p.hooks.trace->WriteMemoryStatus("Deserialized project");
  }
  p.tagPart = deserializer;
  return true;
}

}  // namespace

void HandHeaderValues(const std::uint8_t* h, ProjectAbs& project) {
  project.SetBuildCount(U32At(h, 16));
  project.SetProjectVersion(U32At(h, 12));
  project.SetAlarmPriority(h[132]);
  project.SetHeaderWord124(U16At(h, 124));
  // The screen size the project was made for; the touch service works in
  // the same coordinates.
  project.SetTouchSettings(U16At(h, 72), U16At(h, 74));
  project.SetDisplayWidth(U16At(h, 72));
  project.SetDisplayHeight(U16At(h, 74));
  project.SetDefaultTextStyleFlag1((h[148] >> 1) & 0x01);
  project.SetDefaultTextStyleFlag2((h[148] >> 2) & 0x01);
  project.SetDefaultTextStyleFlag3((h[148] >> 3) & 0x01);
  project.SetDefaultTextStyleFlag4((h[148] >> 4) & 0x01);
  project.SetHeaderFlag148(h[148] & 0x01);
  project.SetDefaultTextSize(h[149]);
  project.SetScreenChangeFlag(h[213] != 0 ? 1 : 0);
  project.SetHeaderWord214(U16At(h, 214));
  project.SetHeaderWord122(U16At(h, 122));
  project.SetDefaultLanguage(h[341]);
  project.SetHeaderWord478(U16At(h, 478));
  project.SetStorageOptions(h[150] & 0x01, (h[150] >> 1) & 0x01);
  project.SetFileSelectionOptions((h[150] >> 2) & 0x01, (h[150] >> 3) & 0x01);
  project.SetUserListOption((h[150] >> 4) & 0x01);

  project.SetHeaderByte36(h[36]);
  project.SetHeaderFlag37(h[37] == 1 ? 1 : 0);
  project.SetHeaderByte38(h[38]);
  project.SetHeaderByte39(h[39]);
  project.SetHeaderWord40(U16At(h, 40));
  project.SetBindingFlag2(h[42]);
  project.SetBindingFlag1(h[43]);
  project.SetScreenOption(h[60] & 0x01);
  project.SetPercent2(h[69]);
  project.SetScreenManagerFlag(h[70] & 0x01);
  project.SetPercent1(h[71]);
  project.SetOptionBit0(h[120] & 0x01);
  project.SetOptionBit1((h[120] >> 1) & 0x01);
  project.SetOptionBit2((h[120] >> 2) & 0x01);
  project.SetColor1(U32At(h, 136));
  project.SetColor2(U32At(h, 140));
  project.SetColor3(U32At(h, 144));
  project.SetCommunicationCount(h[212]);
  project.SetStoredTextId(U32At(h, 224));
  project.SetNodeCommunicationIndex(h[246]);
  project.SetWebAuxiliaryPort(U16At(h, 318));
  project.SetWebTlsEnabled(h[321] & 0x01);
  project.SetWebTlsOption((h[321] >> 1) & 0x01);
  project.SetWebServerPort(U16At(h, 322));
  project.SetWebCertificateFile(project.GetProjectText(U32At(h, 324)));
  project.SetWebKeyFile(project.GetProjectText(U32At(h, 328)));
  project.SetWebSessionValue(U32At(h, 332));
  project.SetWebTimeSeconds(U16At(h, 342));
  project.SetPrintFileName(project.GetProjectText(U32At(h, 416)));
  project.SetStartValue(U32At(h, 424));
  // The user action log: on, a new file each day, system messages too;
  // records per file, number of files, free space in MB, directory text.
  const std::uint8_t userLog = h[453];
  project.SetUserLogFlag1(userLog & 0x01);
  project.SetUserLogFlag2((userLog >> 1) & 0x01);
  project.SetUserLogFlag3((userLog >> 2) & 0x01);
  project.SetUserLogValue1(U16At(h, 454));
  project.SetUserLogValue2(U16At(h, 456));
  project.SetUserLogValue3(U16At(h, 458));
  project.SetUserLogValue4(U32At(h, 460));
  std::uint32_t imageIds[23];
  for (std::size_t i = 0; i < 23; ++i) imageIds[i] = U32At(h, 516 + 4 * i);
  project.SetSystemImageIds(imageIds);
}

namespace {

// The project's image list: the further text table at header 428/432 holds
// each image's file name below appl/bmp/ under its image number. Image
// numbers are 16 bits wide wherever a record stores one; a larger id is no
// image (and would only make the list huge).
void ListProjectImages(const KPN::DeSer::StringMap& names, ProjectAbs& project) {
  names.ForEach([&project](std::uint32_t id, std::string_view name) {
    if (id <= 0xFFFF && !name.empty()) project.SetImageFileName(id, std::string(name));
  });
}

}  // namespace

bool ReadProjectTables(ProjectLoadParameters& p, ProjectAbs& project, Tag::Deserializer& tagPart) {
  SectionReader& reader = p.reader;
  const std::uint8_t* h = p.header;
  ProjectTables& tables = project.GetProjectTables();
  if (!ReadFirstProjectTables(reader, h, tables)) return false;
  ListProjectImages(tables.moreTexts, project);
  if (!ReadTrendRecords(project.GetTrendRecords(), reader, U32At(h, 312), U16At(h, 310))) return false;

  Tag::EnsureSystemValues(project, p.tagServices, tagPart.GetSystemValueFactory());
  // The touch service watches the tag of the touch defect windows, which
  // exists now.
  project.SetTouchOption(h[68] != 0 ? 1 : 0, U32At(h, 152));
  if (!ReadFontsAndConversions(reader, h, tables, project.GetConfiguration())) return false;
  // Operand tags of the value maps are looked up now that every tag exists.
  if (!tables.valueMaps.Read(reader, h, p.tagServices.GetValueStore())) return false;
  if (p.hooks.readProjectTables && !p.hooks.readProjectTables(project, reader, h)) return false;
  SetUpWebServer(reader, h, project, tagPart.GetTexts(), p.hooks.readMqtt, p.hooks.createWebServer);
  if (!ReadLastProjectTables(reader, h, p.tagServices.GetValueStore(), tables)) return false;
  KPN_LOG(kq::Logger::Log::Info, "DeSer")
      << "Project tables: " << tables.screens.Size() << " screens, " << tables.texts.Size() << " + "
      << tables.moreTexts.Size() << " texts, " << tables.idLists.size() << " id lists, "
      << project.GetTrendRecords().size() << " trend records, " << tables.fonts.GetIndexCount() << " font styles, "
      << tables.conversions.GetEntryCount() << " unit conversions, " << tables.screenInfo.Size() << " screen records, "
      << tables.displayFormats.Size() << " display formats, " << tables.idBytes.size() << " id bytes, "
      << tables.valueMaps.Size() << " value maps\n";
  return true;
}

ProjectLoadParameters::ProjectLoadParameters(const std::string& path, const std::uint8_t* h, SectionReader& r,
                                             Factory& f, TagServicesAbs& t, LoadMode m)
    : projectPath(path), header(h), reader(r), factory(f), tagServices(t), mode(m) {}

std::string ReadProjectFullName(SectionReader& reader, const std::uint8_t* header) {
  const std::uint16_t length = U16At(header, 228);
  std::string name(length, '\0');
  if (length != 0) {
    reader.Require(U32At(header, 232), length, 1, "project name");
    reader.ReadAt(U32At(header, 232), &name[0], length, "project name");
  }
  const std::string::size_type nul = name.find('\0');
  if (nul != std::string::npos) name.resize(nul);
  return name;
}

std::string ReadProjectName(SectionReader& reader, const std::uint8_t* header) {
  std::string name = ReadProjectFullName(reader, header);
  const std::string::size_type dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

bool InstallConfiguration(ProjectLoadParameters& p, ProjectAbs& project) {
  // The facade knows the project by name before its configuration, which
  // keeps its state under that name, is made.
  project.SetProjectName(ReadProjectFullName(p.reader, p.header));
  const std::string name = project.GetProjectBaseName();
  if (!p.hooks.createConfiguration) return true;
  boost::shared_ptr<ConfigAbs> config = p.hooks.createConfiguration(project, name);
  bool reset = false;
  if (config && !config->Load(KPN::Utility::ToLower(name), p.header, reset)) config.reset();
  project.SetApplicationStateReset(reset ? 1 : 0);
  if (!config) return false;
  project.SetConfiguration(config);
  if (project.IsSimulation()) project.SetDataDirectory(config->GetTempDataFolder().path);
  return true;
}

bool ReadCommonHeader(ProjectLoadParameters& p, ProjectAbs& project, bool readTagNames) {
  if (!LoadStringTable(p.reader, U32At(p.header, 292), U32At(p.header, 296), project.GetTextMap())) return false;
  if (readTagNames && !p.tagServices.LoadTagNameTable(p.reader, U32At(p.header, 464), U16At(p.header, 468)))
    return false;
  // The data folder is a project text; in simulation the configuration
  // hands over its own folder instead.
  if (!project.IsSimulation()) project.SetDataDirectoryFromText(U32At(p.header, 180));
  return InstallConfiguration(p, project);
}

void ApplyProjectSettings(ProjectAbs& project, TagServicesAbs& tagServices) {
  const ConfigAbs* config = project.GetConfiguration();
  if (!config) return;
  ValueStoreAbs& store = tagServices.GetValueStore();
  if (Value* summer = store.GetValue(0x1000010)) summer->Set(config->GetSummerTime());
  if (Value* twelve = store.GetValue(0x1000011)) twelve->Set(config->Get12HourClock());
  if (Value* v = project.GetLanguageValue()) v->Set(static_cast<unsigned short>(config->GetLanguage()));
  if (Value* v = project.GetWindowFrameValue()) v->Set(config->GetWindowFrameVisible());
  if (Value* v = project.GetUserLoggerValue()) v->Set(config->GetUserLoggerActive());
  if (Value* v = project.GetAlarmPriorityValue()) {
    const unsigned char priority = project.GetApplicationStateReset()
                                       ? project.GetAlarmPriority()
                                       : static_cast<unsigned char>(config->GetAlarmPriority());
    v->Set(priority);
  }
}

namespace {

bool LoadProjectSteps(ProjectLoadParameters& p, ProjectAbs& project) {
  // The read-ahead window is no part of what a loaded project keeps.
  struct ReleaseWindow {
    SectionReader& reader;
    ~ReleaseWindow() { reader.ReleaseWindow(); }
  } releaseWindow{p.reader};
  // The load makes a few hundred bytes of small objects per tag on this
  // thread: their pages are mapped in on a thread of their own meanwhile,
  // instead of one page fault at a time (a quarter of a large project's
  // load in a fresh process).
  const Utility::HeapPrefault prefault(std::size_t(U32At(p.header, TagCountOffset)) * LoadHeapBytesPerTag);
  project.SetProjectDirectory(p.projectPath);
  if (p.hooks.trace) p.hooks.trace->StartTimer();
  if (p.hooks.initUserManagement) p.hooks.initUserManagement(project);
  if (!DeserializeProject(p, project)) return false;
  if (p.hooks.applyTouchSettings)
    p.hooks.applyTouchSettings(project, project.GetTouchSetting(0), project.GetTouchSetting(1));
  if (p.hooks.initGraphArchives) p.hooks.initGraphArchives(project);
  ApplyProjectSettings(project, p.tagServices);
  SetProjectFileTime(project);
  RegisterApplicationFiles(p, project);
  if (p.hooks.trace) p.hooks.trace->WriteMemoryStatus("Finished reading project " + project.GetProjectName());
  return true;
}

}  // namespace

bool LoadProject(ProjectLoadParameters& p, ProjectAbs& project) {
  // The communications' threads are made once the load is done: making
  // threads stalls every thread of the process, the load's too, and
  // nothing of the load waits for them (what does makes its own at once).
  // The remote control's start is no part of it either: the application
  // begins it beside the load and takes its result once it needs it.
  const kq::ThreadStartHold communicationThreads;
  return LoadProjectSteps(p, project);
}

}  // namespace DeSer
}  // namespace KPN
