/*
 * Fills a WebSettings record from the project's header and sections and passes it to the creator
 * of the web server. Fixed byte offsets in the header give the switches, the text ids and the
 * count and position of the node and profile records. SetUpWebServer calls ReadWebServerSettings,
 * which takes the switches first, then the tag tree through ReadWebAccessRights, and MQTT last.
 * Nodes must enter the tree before the profiles, because a right is stored in a bit that its node
 * already has.
 */
#include "project/web/WebServerSettings.h"

#include "project/web/HypTagTree.h"

#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "project/file/StringMap.h"

namespace WebInterface {

// ReadWebAccessRights dereferences the tree without a null check and relies on this allocation.
WebSettings::WebSettings() : tagTree(new HypTagTree()) {}

}  // namespace WebInterface

namespace KPN {
namespace DeSer {

bool ReadWebAccessRights(SectionReader& reader, const std::uint8_t* header, const StringMap& texts,
                         WebInterface::WebSettings& settings) {
  WebInterface::HypTagTree& tree = *settings.tagTree;
  const std::uint32_t nodeCount = U32At(header, 44);
  const std::uint32_t profileCount = U32At(header, 52);
  // Every node gets one rights bit per profile: a profile count the file
  // cannot hold is refused before any node is made with it.
  if (profileCount != 0) reader.Require(U32At(header, 56), profileCount, 48, "web profiles");
  if (nodeCount != 0) {
    reader.Require(U32At(header, 48), nodeCount, 12, "web tag tree");
    reader.Seek(U32At(header, 48), "web tag tree");
    for (std::uint32_t i = 0; i < nodeCount; ++i) {
      std::uint8_t r[12];
      reader.Read(r, sizeof r, "web tag tree");
      // The casts turn a stored 0xFFFFFFFF into -1, which is Folder as a tag and NoParent as a
      // parent.
      tree.AddNode(std::int32_t(U32At(r, 0)), U32At(r, 4), std::int32_t(U32At(r, 8)), profileCount);
    }
  }
  if (profileCount != 0) {
    std::uint64_t next = U32At(header, 56);
    for (std::uint32_t i = 0; i < profileCount; ++i) {
      std::uint8_t r[48];
      reader.ReadAt(next, r, sizeof r, "web profiles");
      next = reader.Position();
      const std::uint32_t number = U32At(r, 0);
      // A profile without a place in the rights bit sets is ignored.
      if (number >= profileCount) continue;
      WebInterface::HypProfile profile;
      profile.index = std::int32_t(number);
      profile.name = texts.Get(U32At(r, 4));
      profile.keyHash.assign(r + 16, r + 32);
      profile.salt.assign(r + 32, r + 48);
      tree.AddProfile(profile);
      const std::uint32_t rightsCount = U32At(r, 12);
      if (rightsCount == 0) continue;
      reader.Require(U32At(r, 8), rightsCount, 8, "web rights");
      reader.Seek(U32At(r, 8), "web rights");
      // In an entry's second field, 0x02 grants reading and 0x04 writing: 6 gives both, 4 writing
      // alone.
      for (std::uint32_t k = 0; k < rightsCount; ++k) {
        std::uint8_t e[8];
        reader.Read(e, sizeof e, "web rights");
        // Entries of nodes without a record have no bits to set.
        tree.SetRights(U32At(e, 0), profile.index, (U32At(e, 4) & 0x02) != 0, (U32At(e, 4) & 0x04) != 0);
      }
      // The next profile record is expected directly behind these rights; a profile without rights
      // leaves next behind its own record.
      next = reader.Position();
    }
  }
  return true;
}

bool ReadWebServerSettings(SectionReader& reader, const std::uint8_t* header, ProjectAbs& project,
                           const StringMap& texts, WebInterface::WebSettings& settings,
                           const MqttConfigurationReader& readMqtt) {
  settings.mqttEnabled = U32At(header, 612) != 0;
  settings.apiEnabled = U32At(header, 52) != 0 || settings.mqttEnabled;
  settings.visuEnabled = header[320] != 0;
  settings.atfTest = project.IsAtfTest();
  settings.defaultDocument = "/" + texts.Get(U32At(header, 348));
  settings.mountEnabled = (header[321] & 0x04) != 0;
  if (settings.mountEnabled) settings.mountPoint = "/" + texts.Get(U32At(header, 336));
  if (!ReadWebAccessRights(reader, header, texts, settings)) return false;
  if (settings.mqttEnabled && readMqtt && !readMqtt(reader, header, texts, settings.mqttConfiguration)) return false;
  return true;
}

bool SetUpWebServer(SectionReader& reader, const std::uint8_t* header, ProjectAbs& project, const StringMap& texts,
                    const MqttConfigurationReader& readMqtt, const WebServerCreator& create) {
  WebInterface::WebSettings settings;
  // MQTT is read last, so when its reader returns false the other fields are already filled and
  // the server is still created.
  ReadWebServerSettings(reader, header, project, texts, settings, readMqtt);
  if ((settings.apiEnabled || settings.mqttEnabled || settings.visuEnabled) && create) create(settings);
  return true;
}

}  // namespace DeSer
}  // namespace KPN
