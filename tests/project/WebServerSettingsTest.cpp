// The web server's settings and access rights read from the project.

#include "tests/project/ProjectLoadFixture.h"

#include "project/web/HypTagTree.h"
#include "app/project/LoadSteps.h"
#include "project/values/ValueStoreAbs.h"
#include "project/web/WebServerSettings.h"
#include "tags/mqtt/MqttConfiguration.h"
#include "tests/fixtures/MqttSectionWriter.h"

using namespace ProjectTest;

namespace {

// Tests describe a project with the writer, call SetUp with it and inspect the settings it
// captured. This SetUp takes arguments, so it does not override GoogleTest's own SetUp() and runs
// just where a test calls it.
class WebSettingsTest : public ProjectLoadTest {
 protected:
  // Loads the project and sets the web server up; the number of servers
  // created and the settings of the last one.
  int SetUp(const Fixtures::ProjectWriter& w, KPN::DeSer::LoadMode mode = KPN::DeSer::LoadMode::Tool,
            const KPN::DeSer::MqttConfigurationReader& readMqtt = KPN::DeSer::MqttConfigurationReader()) {
    // An ASSERT is not possible in a function that returns a value, so a failed load is recorded
    // here and the set-up still goes on.
    EXPECT_TRUE(Load(w, mode)) << recorder->All();
    int created = 0;
    // The load must come first: the reader, header, project and texts passed here are what Load
    // left in the fixture. The callback stands in for creating a server, which lets the decision
    // be tested without opening a port.
    KPN::DeSer::SetUpWebServer(file->GetReader(), file->GetHeader(), project, parameters->tagPart->GetTexts(), readMqtt,
                               [&](const WebInterface::WebSettings& s) {
                                 ++created;
                                 settings = s;
                               });
    return created;
  }
  WebInterface::WebSettings settings;
};

// With no MQTT, web profile or server fields in the project, the callback is not called and the
// count stays 0.
TEST_F(WebSettingsTest, NothingOnCreatesNoServer) { EXPECT_EQ(SetUp(Fixtures::ProjectWriter("web")), 0); }

// The MQTT flag is enough to have a server created, with its API on but the visualisation off.
TEST_F(WebSettingsTest, MqttAloneTurnsTheInterfaceOn) {
  Fixtures::ProjectWriter w("web");
  w.SetMqtt(true);
  ASSERT_EQ(SetUp(w), 1);
  EXPECT_TRUE(settings.apiEnabled);
  EXPECT_TRUE(settings.mqttEnabled);
  EXPECT_FALSE(settings.visuEnabled);
}

// Follows one MQTT section from its stored ids to the configuration in the web settings. Hosts,
// topics and bodies are written as text ids and must come out as resolved strings.
TEST_F(WebSettingsTest, TheRuntimeKeepsTheMqttConfiguration) {
  Fixtures::ProjectWriter w("web");
  Fixtures::TagSpec spec;
  spec.code = Fixtures::CodeInt32;
  const std::uint32_t tag = w.AddTag(spec);
  const std::uint32_t host = w.AddText("127.0.0.1"), client = w.AddText("panel"), path = w.AddText("/a");
  const std::uint32_t in = w.AddText("plant/in"), out = w.AddText("plant/out"), body = w.AddText("{\"t\":}");
  Fixtures::MqttSectionWriter mqtt;
  mqtt.messagesIn.push_back({0, {{tag, path, {}}}});
  mqtt.messagesOut.push_back({0, body, {{5, 0}}});
  mqtt.placeholders.push_back({0x0001, tag, 0});
  mqtt.outConfigs.push_back({0, out, 0, 1, 0x0002});
  mqtt.brokers.push_back({host, client, 1883, Fixtures::NoId, Fixtures::NoId, 0xFFFFFFFF, 0, {{0, in}}});
  // The section is added to the project before SetUp writes and loads it, so the records above
  // must be complete by this point.
  mqtt.AddTo(w);

  KPN::DeSer::ProjectLoadHooks runtime;
  // This fills the hooks with the load steps of the runtime. Just the MQTT reader is taken from
  // them; the other tests leave that argument empty and get no further than the flags.
  App::SetRuntimeLoadSteps(runtime, false);
  ASSERT_EQ(SetUp(w, KPN::DeSer::LoadMode::Runtime, runtime.readMqtt), 1);
  EXPECT_TRUE(settings.mqttEnabled);
  // The configuration is dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(settings.mqttConfiguration);
  const KPN::DeSer::MqttConfiguration& configuration = *settings.mqttConfiguration;
  ASSERT_EQ(configuration.brokers.size(), 1u);
  EXPECT_EQ(configuration.brokers[0]->host, "127.0.0.1");
  EXPECT_EQ(configuration.brokers[0]->clientId, "panel");
  EXPECT_EQ(configuration.brokers[0]->connectionType, 1u);
  ASSERT_EQ(configuration.brokers[0]->subscriptions.size(), 1u);
  EXPECT_EQ(configuration.brokers[0]->subscriptions[0]->topic, "plant/in");
  ASSERT_EQ(configuration.messageOutConfigs.size(), 1u);
  EXPECT_EQ(configuration.messageOutConfigs[0]->topic, "plant/out");
  EXPECT_TRUE(configuration.messageOutConfigs[0]->retain);
  // Texts and tags stay reachable for the payloads built later.
  EXPECT_EQ(configuration.sources.text(body), "{\"t\":}");
  // Tags are those of the process's value store.
  ValueStoreAbs::Install(&store);
  // The lookup goes through the installed store at the time of the call, which is why installing
  // it after the load is early enough.
  EXPECT_EQ(configuration.sources.tag(tag), ValueOf(tag));
  // The store is taken out again so that later tests in this process do not find it. The check
  // above is an EXPECT, so this line is reached even if it fails.
  ValueStoreAbs::Install(nullptr);
}

// A web node is written as tag id, node id and parent id. The rights of a profile are pairs of
// node id and bits, where 0x02 grants reading and 0x04 writing. After the load they are turned
// round: a node holds one read and one write flag per profile, indexed in the order the profiles
// were added.
TEST_F(WebSettingsTest, TreeAndProfileRights) {
  Fixtures::ProjectWriter w("web");
  w.AddWebNode({100, 1, Fixtures::NoId});
  w.AddWebNode({200, 2, 1});
  w.AddWebNode({300, 3, 1});
  // Node 99 does not exist in the tree; its entry is dropped without failing the load. The first
  // byte block is the key hash and the second the salt, told apart by their different fill.
  Fixtures::WebProfile reader{"reader",
                              std::vector<std::uint8_t>(16, 0xAA),
                              std::vector<std::uint8_t>(16, 0x55),
                              {{2, 0x02}, {3, 0x06}, {99, 0x06}}};
  Fixtures::WebProfile writer{"writer", {}, {}, {{3, 0x04}}};
  w.AddWebProfile(reader);
  w.AddWebProfile(writer);
  ASSERT_EQ(SetUp(w), 1);
  const WebInterface::HypTagTree& tree = *settings.tagTree;
  ASSERT_EQ(tree.GetNodes().size(), 3u);
  EXPECT_EQ(tree.GetNodes().at(1).children, (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(tree.GetNodes().at(2).readRights, (std::vector<bool>{true, false}));
  EXPECT_EQ(tree.GetNodes().at(2).writeRights, (std::vector<bool>{false, false}));
  EXPECT_EQ(tree.GetNodes().at(3).readRights, (std::vector<bool>{true, false}));
  // Node 3 gets 0x06 from reader, hence both rights, and 0x04 from writer, hence writing without
  // reading. The read flags are therefore true, false and the write flags true, true.
  EXPECT_EQ(tree.GetNodes().at(3).writeRights, (std::vector<bool>{true, true}));
  EXPECT_EQ(tree.GetNodes().at(2).tagId, 200);
  EXPECT_TRUE(tree.GetNodes().at(1).parentId == WebInterface::HypTagNode::NoParent);
  ASSERT_EQ(tree.GetProfiles().size(), 2u);
  EXPECT_EQ(tree.GetProfiles().at("reader").keyHash, std::vector<std::uint8_t>(16, 0xAA));
  EXPECT_EQ(tree.GetProfiles().at("reader").salt, std::vector<std::uint8_t>(16, 0x55));
  EXPECT_EQ(tree.GetProfiles().at("writer").index, 1);
  // With no default document in the project, the root path is used.
  EXPECT_EQ(settings.defaultDocument, "/");
}

// One set of written fields is checked at two places: port, TLS and certificate values through the
// project, and document and mount point through the web settings.
TEST_F(WebSettingsTest, TheWritersServerFieldsReachTheFacadeAndTheSettings) {
  Fixtures::ProjectWriter w("web");
  Fixtures::WebServerSpec web;
  web.tls = true;
  web.port = 8443;
  web.auxiliaryPort = 8081;
  web.certificate = "certs/server.pem";
  web.key = "certs/server.key";
  web.defaultDocument = "index.html";
  web.mountPoint = "plant";
  w.SetWebServer(web);
  w.AddWebProfile(Fixtures::WebProfile::WithKey("op", "k1", {}));
  ASSERT_EQ(SetUp(w, KPN::DeSer::LoadMode::Runtime), 1);
  EXPECT_EQ(project.IsWebTlsEnabled(), 1);
  EXPECT_EQ(project.GetWebTlsOption(), 1);
  EXPECT_EQ(project.GetWebServerPort(), 8443);
  EXPECT_EQ(project.GetWebAuxiliaryPort(), 8081);
  EXPECT_EQ(project.GetWebCertificateFile(), "certs/server.pem");
  EXPECT_EQ(project.GetWebKeyFile(), "certs/server.key");
  EXPECT_TRUE(settings.apiEnabled);
  // The document and the mount point are written without a leading slash and gain one on the way,
  // while the certificate and key paths above stay as written.
  EXPECT_EQ(settings.defaultDocument, "/index.html");
  EXPECT_TRUE(settings.mountEnabled);
  EXPECT_EQ(settings.mountPoint, "/plant");
  // The stored hash is the key's, as the runtime checks it.
  WebInterface::HypProfile op;
  // The profile was built from the key k1, so this passes only if hash and salt survive the file
  // and the check hashes in the same way. The wrong key shows that the profile name alone is not
  // enough.
  EXPECT_TRUE(settings.tagTree->CheckApiKey("op", "k1", op));
  EXPECT_FALSE(settings.tagTree->CheckApiKey("op", "k2", op));
}

}  // namespace
