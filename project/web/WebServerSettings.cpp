#include "project/web/WebServerSettings.h"

#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "project/file/StringMap.h"

namespace KPN {
namespace DeSer {

bool ReadWebAccessRights(SectionReader& reader, const std::uint8_t* header, const StringMap& texts,
                         WebInterface::ServerSettings& settings)
{
    WebInterface::AccessModel& model = *settings.accessModel;
    const std::uint32_t nodeCount = U32At(header, 44);
    const std::uint32_t profileCount = U32At(header, 52);
    if (nodeCount != 0) {
        reader.Require(U32At(header, 48), nodeCount, 12, "web tag tree");
        reader.Seek(U32At(header, 48), "web tag tree");
        for (std::uint32_t i = 0; i < nodeCount; ++i) {
            std::uint8_t r[12];
            reader.Read(r, sizeof r, "web tag tree");
            WebInterface::HypTagTree node;
            node.value = U32At(r, 0);
            node.id = U32At(r, 4);
            node.parent = U32At(r, 8);
            node.firstRights.assign(profileCount, false);
            node.secondRights.assign(profileCount, false);
            model.tree[node.id] = node;
            if (node.parent != 0xFFFFFFFF)
                model.tree[node.parent].children.push_back(node.id);
        }
    }
    if (profileCount != 0) {
        reader.Require(U32At(header, 56), profileCount, 48, "web profiles");
        std::uint64_t next = U32At(header, 56);
        for (std::uint32_t i = 0; i < profileCount; ++i) {
            std::uint8_t r[48];
            reader.ReadAt(next, r, sizeof r, "web profiles");
            next = reader.Position();
            const std::uint32_t number = U32At(r, 0);
            // A profile without a place in the rights bit sets is ignored.
            if (number >= profileCount)
                continue;
            WebInterface::HypProfile profile;
            profile.number = number;
            profile.name = texts.Get(U32At(r, 4));
            profile.key.assign(r + 16, r + 32);
            profile.salt.assign(r + 32, r + 48);
            model.profiles[profile.name] = profile;
            const std::uint32_t rightsCount = U32At(r, 12);
            if (rightsCount == 0)
                continue;
            reader.Require(U32At(r, 8), rightsCount, 8, "web rights");
            reader.Seek(U32At(r, 8), "web rights");
            for (std::uint32_t k = 0; k < rightsCount; ++k) {
                std::uint8_t e[8];
                reader.Read(e, sizeof e, "web rights");
                const auto node = model.tree.find(U32At(e, 0));
                if (node == model.tree.end() || node->second.firstRights.size() <= number)
                    continue;
                node->second.firstRights[number] = (U32At(e, 4) & 0x02) != 0;
                node->second.secondRights[number] = (U32At(e, 4) & 0x04) != 0;
            }
            next = reader.Position();
        }
    }
    return true;
}

bool ReadWebServerSettings(SectionReader& reader, const std::uint8_t* header, ProjectAbs& project,
                           const StringMap& texts, WebInterface::ServerSettings& settings,
                           const MqttConfigurationReader& readMqtt)
{
    settings.mqttOn = U32At(header, 612) != 0;
    settings.interfaceOn = U32At(header, 52) != 0 || settings.mqttOn;
    settings.webVisualisationOn = header[320] != 0;
    settings.atfTest = project.IsAtfTest();
    settings.firstRoot = "/" + texts.Get(U32At(header, 348));
    settings.secondRootInUse = (header[321] & 0x04) != 0;
    if (settings.secondRootInUse)
        settings.secondRoot = "/" + texts.Get(U32At(header, 336));
    if (!ReadWebAccessRights(reader, header, texts, settings))
        return false;
    if (settings.mqttOn && readMqtt && !readMqtt(reader, header, project))
        return false;
    return true;
}

bool SetUpWebServer(SectionReader& reader, const std::uint8_t* header, ProjectAbs& project, const StringMap& texts,
                    const MqttConfigurationReader& readMqtt, const WebServerCreator& create)
{
    WebInterface::ServerSettings settings;
    ReadWebServerSettings(reader, header, project, texts, settings, readMqtt);
    if ((settings.interfaceOn || settings.mqttOn || settings.webVisualisationOn) && create)
        create(settings);
    return true;
}

}  // namespace DeSer
}  // namespace KPN
