#include "project/load/ProjectLoad.h"

#include "project/config/ConfigAbs.h"
#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "project/file/ProjectFile.h"
#include "project/file/SectionReader.h"
#include "project/file/StringMap.h"
#include "project/load/TagServicesAbs.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/ProjectLoadMessages.h"
#include "utility/Directory.h"
#include "utility/StringFunctions.h"

#include <sys/stat.h>

namespace KPN {
namespace DeSer {

namespace {

void InitializeRemoteControl(ProjectLoadParameters& p)
{
    const int code = p.hooks.initializeRemoteControl ? p.hooks.initializeRemoteControl() : 0;
    if (code != 0)
        SystemMessage::AccessFailed("Initialize RemoteControl", std::to_string(code), SystemMessage::ActionContinue);
}


void SetProjectFileTime(ProjectAbs& project)
{
    struct stat info;
    project.SetProjectFileTime(::stat(project.GetProjectFilePath().c_str(), &info) == 0 ? info.st_mtime : 0);
}

void RegisterApplicationFiles(ProjectLoadParameters& p, ProjectAbs& project)
{
    KPN::Utility::Directory listing;
    std::vector<std::string> names;
    if (listing.OpenAndList(p.projectPath + "appl/", {"*.*"}, false))
        listing.GetFileNames(names);
    project.SetApplicationFiles(names);
}

bool DeserializeProject(ProjectLoadParameters& p, ProjectAbs& project)
{
    if (p.hooks.splashText)
        p.hooks.splashText("Deserializing project...");
    project.SetProjectFilePath(GetProjectFilePath(p.projectPath, project.GetVisualisationName()));
    project.SetSpfFilePath(p.projectPath + "appl/" + project.GetVisualisationGroupName() + ".spf");

    const bool readTagNames = p.mode == LoadMode::Tool || (p.header[36] < 5 && (p.header[453] & 0x01) != 0);
    if (!ReadCommonHeader(p, project, readTagNames))
        return false;
    if (p.mode == LoadMode::Runtime) {
        HandHeaderValues(p.header, project);
        if (p.hooks.installUserLog)
            p.hooks.installUserLog(project);
    }

    std::shared_ptr<Tag::Deserializer> deserializer =
        std::make_shared<Tag::Deserializer>(p.reader, project, p.header, p.factory, p.tagServices);
    deserializer->SetRegistrationObserver(p.registrationObserver);
    if (!deserializer->Deserialize())
        return false;
    p.q2qServiceStarter = deserializer->GetQ2QServiceStarter();

    if (p.mode == LoadMode::Runtime) {
        Tag::EnsureSystemValues(project, p.tagServices, deserializer->GetSystemValueFactory());
        if (p.hooks.readProjectTables && !p.hooks.readProjectTables(project, p.reader, p.header))
            return false;
    } else {
        project.SetTouchSettings(U16At(p.header, 0x48), U16At(p.header, 0x4A));
    }
    deserializer->StartCommunications();
    p.tagPart = deserializer;
    return true;
}

}  // namespace

void HandHeaderValues(const std::uint8_t* header, ProjectAbs& project)
{
    project.SetBuildCount(U32At(header, 16));
    project.SetProjectVersion(U32At(header, 12));
    project.SetAlarmPriority(header[132]);
    project.SetTouchSettings(U16At(header, 72), U16At(header, 74));
    // The screen size the project was made for.
    project.SetDisplayWidth(U16At(header, 72));
    project.SetDisplayHeight(U16At(header, 74));
    // The user action log: on, a new file each day, system messages too;
    // records per file, number of files, free space in MB, directory text.
    const std::uint8_t userLog = header[453];
    project.SetUserLogFlag1(userLog & 0x01);
    project.SetUserLogFlag2((userLog >> 1) & 0x01);
    project.SetUserLogFlag3((userLog >> 2) & 0x01);
    project.SetUserLogValue1(U16At(header, 454));
    project.SetUserLogValue2(U16At(header, 456));
    project.SetUserLogValue3(U16At(header, 458));
    project.SetUserLogValue4(U32At(header, 460));
}

ProjectLoadParameters::ProjectLoadParameters(const std::string& path, const std::uint8_t* h, SectionReader& r,
                                             Factory& f, TagServicesAbs& t, LoadMode m)
    : projectPath(path), header(h), reader(r), factory(f), tagServices(t), mode(m)
{
}

std::string ReadProjectFullName(SectionReader& reader, const std::uint8_t* header)
{
    const std::uint16_t length = U16At(header, 228);
    std::string name(length, '\0');
    if (length != 0) {
        reader.Require(U32At(header, 232), length, 1, "project name");
        reader.ReadAt(U32At(header, 232), &name[0], length, "project name");
    }
    const std::string::size_type nul = name.find('\0');
    if (nul != std::string::npos)
        name.resize(nul);
    return name;
}

std::string ReadProjectName(SectionReader& reader, const std::uint8_t* header)
{
    std::string name = ReadProjectFullName(reader, header);
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

bool InstallConfiguration(ProjectLoadParameters& p, ProjectAbs& project)
{
    // The facade knows the project by name before its configuration, which
    // keeps its state under that name, is made.
    project.SetProjectName(ReadProjectFullName(p.reader, p.header));
    const std::string name = project.GetProjectBaseName();
    if (!p.hooks.createConfiguration)
        return true;
    boost::shared_ptr<ConfigAbs> config = p.hooks.createConfiguration(project, name);
    bool reset = false;
    if (config && !config->Load(KPN::Utility::ToLower(name), p.header, reset))
        config.reset();
    project.SetApplicationStateReset(reset ? 1 : 0);
    if (!config)
        return false;
    project.SetConfiguration(config);
    if (project.IsSimulation())
        project.SetDataDirectory(config->GetTempDataFolder().path);
    return true;
}

bool ReadCommonHeader(ProjectLoadParameters& p, ProjectAbs& project, bool readTagNames)
{
    if (!LoadStringTable(p.reader, U32At(p.header, 292), U32At(p.header, 296), project.GetTextMap()))
        return false;
    if (readTagNames && !p.tagServices.LoadTagNameTable(p.reader, U32At(p.header, 464), U16At(p.header, 468)))
        return false;
    // The data folder is a project text; in simulation the configuration
    // hands over its own folder instead.
    if (!project.IsSimulation())
        project.SetDataDirectoryFromText(U32At(p.header, 180));
    return InstallConfiguration(p, project);
}

void ApplyProjectSettings(ProjectAbs& project, TagServicesAbs& tagServices)
{
    const ConfigAbs* config = project.GetConfiguration();
    if (!config)
        return;
    ValueStoreAbs& store = tagServices.GetValueStore();
    if (Value* summer = store.GetValue(0x1000010))
        summer->Set(config->GetSummerTime());
    if (Value* twelve = store.GetValue(0x1000011))
        twelve->Set(config->Get12HourClock());
    if (Value* v = project.GetLanguageValue())
        v->Set(static_cast<unsigned short>(config->GetLanguage()));
    if (Value* v = project.GetWindowFrameValue())
        v->Set(config->GetWindowFrameVisible());
    if (Value* v = project.GetUserLoggerValue())
        v->Set(config->GetUserLoggerActive());
    if (Value* v = project.GetAlarmPriorityValue()) {
        const unsigned char priority = project.GetApplicationStateReset()
                                           ? project.GetAlarmPriority()
                                           : static_cast<unsigned char>(config->GetAlarmPriority());
        v->Set(priority);
    }
}

bool LoadProject(ProjectLoadParameters& p, ProjectAbs& project)
{
    project.SetProjectDirectory(p.projectPath);
    InitializeRemoteControl(p);
    if (p.hooks.initUserManagement)
        p.hooks.initUserManagement(project);
    if (!DeserializeProject(p, project))
        return false;
    if (p.hooks.applyTouchSettings)
        p.hooks.applyTouchSettings(project, project.GetTouchSetting(0), project.GetTouchSetting(1));
    if (p.hooks.initGraphArchives)
        p.hooks.initGraphArchives(project);
    ApplyProjectSettings(project, p.tagServices);
    SetProjectFileTime(project);
    RegisterApplicationFiles(p, project);
    return true;
}

}  // namespace DeSer
}  // namespace KPN
