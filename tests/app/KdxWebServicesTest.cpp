// The recipe and user management services of web visualisation processes,
// with real programs over loopback: a serving kdx (-webdaemon) and two
// web-role kdx processes A and B, each on a project folder of its own. A's
// start-up event runs a script that does what an operator at A's browser
// would; B, connected before A starts, reports in its debug log the
// notifications it receives. The runtime's files and the simulated PLC's
// record show what the runtime did.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "rpc/Module.h"
#include "rpc/RpcClient.h"
#include "rpc/SessionKey.h"
#include "tests/fixtures/DemoProject.h"
#include "tests/fixtures/EventSectionWriter.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/ScriptAssembler.h"
#include "tests/fixtures/UserEnvironmentStub.h"
#include "tests/fixtures/UserSectionWriter.h"
#include "tests/fixtures/web/DaemonLinkStandIn.h"
#include "users/PasswordCipher.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "users/UserManagement.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;
using namespace Fixtures;

// Texts of the project.
const std::uint32_t kFolderText = 8000, kBreadText = 8001, kAnnText = 8010, kSecretText = 8011, kBobText = 8012,
                    kBadText = 8013, kCarlText = 8014, kRenamedText = 8015;
const std::uint16_t kBreadId = 103;

enum class Script { None, Recipes, Users };

class KdxWebServices : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxWebServices() : AppTest::KdxDirs("kaveno-web-services"), plc(work) {}
  void SetUp() override {
    runtimeDir = work + "/runtime/";
    webA = work + "/webA/";
    webB = work + "/webB/";
    for (const std::string& dir : {runtimeDir, webA, webB}) std::filesystem::create_directories(dir + "data");
  }
  ~KdxWebServices() override {
    for (std::unique_ptr<KdxProcess>* process : {&a, &b, &daemon}) AppTest::EndProcess(*process);
  }

  // The same project in every folder (the same tags, recipes and users);
  // only A's has the start-up script.
  void WriteProject(const std::string& dir, Script script) {
    ProjectWriter writer = plc.Project("plant", {"Value.Temp=0", "Value.Level=0"});
    temp = writer.AddCommTag(0, "Temp", SpecOf(CodeInt32), TagRead | TagWrite);
    level = writer.AddCommTag(0, "Level", SpecOf(CodeInt32), TagRead | TagWrite);
    TagSpec text = SpecOf(CodeString);
    text.maxLength = 20;
    const std::uint32_t nameTag = writer.AddCommTag(0, "EntryName", text, TagRead | TagWrite);
    const std::uint32_t userTag = writer.AddCommTag(0, "UserName", text, TagRead | TagWrite);
    const std::uint32_t passwordTag = writer.AddCommTag(0, "Password", text, TagRead | TagWrite);

    // Bread, recipe number 0, keeps its data in the runtime's folder.
    RecipeRecordSpec bread;
    bread.id = kBreadId;
    bread.nameText = kBreadText;
    bread.folderText = kFolderText;
    bread.nameTag = nameTag;
    for (auto& style : bread.fontStyles) style = 0xFFFF;
    writer.AddHeaderText(kFolderText, runtimeDir + "data/");
    writer.AddHeaderText(kBreadText, "Bread");
    AddRecipeSection(writer, {bread});
    for (const auto& t : std::vector<std::pair<std::uint32_t, const char*>>{{kAnnText, "Ann"},
                                                                            {kSecretText, "secret"},
                                                                            {kBobText, "Bob"},
                                                                            {kBadText, "wrong"},
                                                                            {kCarlText, "Carl"},
                                                                            {kRenamedText, "Spelt2"}})
      writer.AddHeaderText(t.first, t.second);

    UserSectionWriter users;
    users.polarity = 0;
    const char* const names[] = {"Admins", "Operators"};
    for (std::uint16_t i = 0; i < 2; ++i) {
      UserGroupSpec group;
      group.id = i;
      group.number = std::uint16_t(i + 1);
      group.nameTextId = writer.AddText(names[i]);
      group.parameterFlags[2] = 1;  // at most 3 failed logins
      group.parameterValues[2] = 3;
      group.rights = i == 0 ? 0x1F : 0;
      group.actsOn = {0, 1};
      group.rightsWords = {0xFFFFFFFFu};
      users.groups.push_back(group);
    }
    writer.SetUserSections(users);

    // The start screen shows Bread's recipe control, except A's when it
    // renames by the recipe's name tag (a control would ask for the name).
    RecipeControlSpec control;
    control.recipe = 0;
    ItemSpec item;
    item.typeId = 1008;
    item.index = 1;
    item.left = 20, item.top = 20, item.right = 400, item.bottom = 200;
    item.record = RecipeControlBytes(control);
    ScreenSpec screen;
    screen.kind = 5;
    screen.name = "Recipes";
    if (script != Script::Recipes) screen.items.push_back(item);
    writer.AddScreenFile(1, "Recipes_1.kvs", BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    AppTest::AddUserLog(writer, dir + "data/", dir + "data/userlog");
    for (std::uint16_t id : {0x0807, 0x053E}) writer.AddIdByte(id, 0x03);

    if (script != Script::None) {
      std::vector<AsmLine> lines;
      if (script == Script::Recipes) {
        const std::vector<std::uint8_t> breadId = {std::uint8_t(kBreadId), 0, 0, 0}, entry = {1, 0, 0, 0};
        lines = {// Entry 1 is renamed by the recipe's name tag, then entry 2 is loaded.
                 {"", "set", {Tag(nameTag), CT(kRenamedText)}},
                 {"", "specfunc", {U16(0x0807), U8(0), U8(1), U16(4), Raw(breadId), U8(1), U16(4), Raw(entry)}},
                 {"", "cmd", {U8(3), U8(1), U16(0), U16(2)}},
                 {"", "stop", {}}};
      } else {
        const std::vector<std::uint8_t> carl = {std::uint8_t(kCarlText), std::uint8_t(kCarlText >> 8), 0, 0};
        lines = {{"", "set", {Tag(userTag), CT(kAnnText)}},
                 {"", "set", {Tag(passwordTag), CT(kSecretText)}},
                 {"", "cmd", {U8(7), U8(0), Tag(userTag), Tag(passwordTag)}},
                 // Three wrong passwords lock Bob.
                 {"", "set", {Tag(userTag), CT(kBobText)}},
                 {"", "set", {Tag(passwordTag), CT(kBadText)}},
                 {"", "cmd", {U8(7), U8(0), Tag(userTag), Tag(passwordTag)}},
                 {"", "cmd", {U8(7), U8(0), Tag(userTag), Tag(passwordTag)}},
                 {"", "cmd", {U8(7), U8(0), Tag(userTag), Tag(passwordTag)}},
                 // Ann deletes Carl: Dora moves up.
                 {"", "specfunc", {U16(0x053E), U8(0), U8(0), U16(4), Raw(carl), U8(1), U16(0)}},
                 {"", "stop", {}}};
      }
      ScriptSectionWriter scripts;
      scripts.AddScript({"OnStart", Assemble(lines), {}, {}, {}});
      scripts.Install(writer);
      EventSectionWriter events;
      events.AddEvent(EventSpec{20, 0, 0, {events.AddTrigger(EventTriggerSpec::Script(0))}, {}});
      events.AddTo(writer);
    }
    writer.WriteTo(dir);
    // A web process started with "-visu <group>@Local" opens the file of
    // that visualisation.
    if (dir != runtimeDir) std::filesystem::copy_file(dir + "appl/plant@.kvp", dir + "appl/plant@Local.kvp");
  }

  void WriteRuntimeFiles() {
    RecipeElementFileSpec elements;
    elements.version = 7;
    elements.entryCount = 3;
    elements.maxNameLength = 6;
    elements.elements = {{"Temp", temp, 5, 255, 1}, {"Level", level, 5, 255, 2}};
    elements.dataLineLength = 2 + 7 + 12 + 12;
    elements.headerLineLength = 2 + 7 + 5 + 6;
    const auto bytes = RecipeElementFileBytes(elements);
    WriteRecipeFiles(runtimeDir, "Bread", bytes, bytes,
                     {"*\tBread \tTemp\tLevel\t", " \tWheat \t        180\t         11\t",
                      " \tSpelt \t        190\t         22\t", " \tRye   \t        210\t         33\t"});
    PwmWriter pwm;
    for (const auto& u :
         std::vector<std::pair<const char*, std::uint32_t>>{{"Ann", 0}, {"Bob", 1}, {"Carl", 1}, {"Dora", 1}}) {
      PwmUserSpec spec;
      spec.name = u.first;
      spec.password = std::string(u.first) + "pw";
      if (spec.name == "Ann") spec.password = "secret";
      spec.group = u.second;
      pwm.users.push_back(spec);
    }
    pwm.WriteTo(runtimeDir + "data/plant.pwm");
  }

  std::string LogOf(const std::string& dir) const { return dir + "kdx.log"; }

  void StartRuntime() {
    WriteProject(runtimeDir, Script::None);
    WriteRuntimeFiles();
    daemon.reset(new KdxProcess({"-project", runtimeDir, "-webdaemon", "-nogui", "-q2qport", "0", "-debug", "Debug4",
                                 "-dbglogpath", LogOf(runtimeDir)},
                                work, env));
    ASSERT_TRUE(AppTest::WaitFor(60000, [&] {
      return ReadFile(LogOf(runtimeDir)).find("Control/status requests reach the runtime environment") !=
                 std::string::npos ||
             !daemon->IsRunning();
    })) << ReadFile(LogOf(runtimeDir));
    ASSERT_TRUE(daemon->IsRunning()) << daemon->Stderr() << ReadFile(LogOf(runtimeDir));
    for (const AppTest::TcpSocket& s : daemon->Sockets())
      if (s.state == 10) port = s.localPort;
    ASSERT_NE(0, port);
  }

  // A web-role kdx on its own folder; waits until it has its users. Its
  // daemon link ends at the stand-in, which keeps it open: the runtime
  // here serves only the services.
  void StartWeb(std::unique_ptr<KdxProcess>& process, const std::string& dir, Script script) {
    WriteProject(dir, script);
    ASSERT_NE(0, daemonLink.Port());
    process.reset(
        new KdxProcess({"-project", dir, "-web", std::to_string(daemonLink.Port()), "-q2qport", std::to_string(port),
                        "-visu", "Local@Local", "-debug", "Debug4", "-dbglogpath", LogOf(dir)},
                       work, env));
    ASSERT_TRUE(AppTest::WaitFor(60000, [&] {
      return ReadFile(LogOf(dir)).find("user(s) taken from the serving runtime") != std::string::npos ||
             !process->IsRunning();
    })) << ReadFile(LogOf(dir));
    ASSERT_TRUE(process->IsRunning()) << process->Stderr() << ReadFile(LogOf(dir));
  }

  bool Logged(const std::string& dir, const std::string& text, int timeoutMs = 30000) const {
    return AppTest::WaitFor(timeoutMs, [&] { return ReadFile(LogOf(dir)).find(text) != std::string::npos; });
  }

  // The runtime's user data file, wherever the start moved it.
  std::vector<unsigned char> UserFile() const {
    for (const std::string& root : {work, deviceDir})
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().filename() == "plant.pwm" && entry.path().string().find("/webA/") == std::string::npos &&
            entry.path().string().find("/webB/") == std::string::npos) {
          std::ifstream in(entry.path(), std::ios::binary);
          return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
        }
    return {};
  }

  // Recipe files anywhere in a web process's folder.
  static std::vector<std::string> RecipeFilesIn(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".tab" || extension == ".act" || extension == ".ref" || extension == ".rmod" ||
          extension == ".sav")
        found.push_back(entry.path().string());
    }
    return found;
  }

  std::string UserLogOf(const std::string& dir) const {
    const std::string folder = dir + "data/userlog";
    std::string text;
    for (char c : ReadFile(folder + "/" + AppTest::FirstFileIn(folder)))
      if (c != '\0') text += c;
    return text;
  }

  AppTest::PlcFiles plc;
  // Declared before the processes: it goes after them.
  Fixtures::DaemonLinkStandIn daemonLink;
  std::string runtimeDir, webA, webB;
  std::uint32_t temp = 0, level = 0;
  std::uint16_t port = 0;
  std::unique_ptr<KdxProcess> daemon, a, b;
};

TEST_F(KdxWebServices, AWebProcessRenamesAndLoadsThroughTheRuntimeAndTheOtherFollows) {
  ASSERT_NO_FATAL_FAILURE(StartRuntime());
  ASSERT_NO_FATAL_FAILURE(StartWeb(b, webB, Script::None));
  ASSERT_NO_FATAL_FAILURE(StartWeb(a, webA, Script::Recipes));

  // The runtime renamed entry 1 in its data file; B's control shows it.
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] {
    const std::vector<std::string> lines = ReadRecipeDataFile(runtimeDir + "data/Bread.tab");
    return lines.size() > 2 && lines[2].find("Spelt2") != std::string::npos;
  })) << ReadFile(LogOf(runtimeDir));
  EXPECT_TRUE(Logged(webB, "Recipe notification 6 (recipe 0, entry 1), the recipe control shows 'Spelt2'"))
      << ReadFile(LogOf(webB));
  // The runtime loaded entry 2 into the PLC, A's tags took the values of
  // its answer, and B heard of the load.
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return plc.LastWrite("Temp") == 210 && plc.LastWrite("Level") == 33; }))
      << plc.Record() << ReadFile(LogOf(webA));
  EXPECT_TRUE(Logged(webA, "Entry 2 of recipe 0 loaded by the runtime: 2 of 2 value(s) taken"))
      << ReadFile(LogOf(webA));
  const std::string logA = ReadFile(LogOf(webA));
  EXPECT_NE(std::string::npos, logA.find("Tag " + std::to_string(temp) + " takes 210")) << logA;
  EXPECT_NE(std::string::npos, logA.find("Tag " + std::to_string(level) + " takes 33")) << logA;
  EXPECT_TRUE(Logged(webB, "Recipe notification 23 (recipe 0, entry 2)")) << ReadFile(LogOf(webB));
  EXPECT_EQ(std::string::npos, ReadFile(LogOf(webA)).find("Recipe notification")) << ReadFile(LogOf(webA));

  // Neither web process checked, converted or wrote a recipe file.
  for (std::unique_ptr<KdxProcess>* web : {&a, &b}) {
    (*web)->Terminate();
    EXPECT_EQ(0, (*web)->Wait()) << (*web)->Stderr();
  }
  EXPECT_EQ(std::vector<std::string>{}, RecipeFilesIn(webA));
  EXPECT_EQ(std::vector<std::string>{}, RecipeFilesIn(webB));
}

TEST_F(KdxWebServices, AWebProcessLogsInLocksAndDeletesThroughTheRuntimeAndTheOtherFollows) {
  ASSERT_NO_FATAL_FAILURE(StartRuntime());
  ASSERT_NO_FATAL_FAILURE(StartWeb(b, webB, Script::None));
  EXPECT_NE(std::string::npos, ReadFile(LogOf(webB)).find("4 user(s) taken from the serving runtime"));
  ASSERT_NO_FATAL_FAILURE(StartWeb(a, webA, Script::Users));

  // Bob is locked in the runtime's file (flag bit 3) and in B's copy.
  const std::size_t header = 48, entry = 76 + 24 * 3 + 4;
  EXPECT_TRUE(AppTest::WaitFor(30000, [&] {
    const std::vector<unsigned char> file = UserFile();
    return file.size() > header + entry + 4 && (file[header + entry + 4] & 0x08) != 0;
  })) << ReadFile(LogOf(runtimeDir));
  EXPECT_TRUE(
      Logged(webB, "User management notification 5 for user 1, 4 user(s) known with ids 0 1 2 3, the user is locked"))
      << ReadFile(LogOf(webB));
  // Carl went; Dora carries his id in the runtime and in B's copy.
  EXPECT_TRUE(AppTest::WaitFor(30000, [&] { return UserFile().size() == header + 3 * entry; }))
      << ReadFile(LogOf(runtimeDir));
  EXPECT_TRUE(Logged(webB, "User management notification 8 for user 2, 3 user(s) known with ids 0 1 2"))
      << ReadFile(LogOf(webB));
  // Ann's login was checked against A's copy; her ageing started in the
  // runtime, and B heard of it.
  EXPECT_TRUE(Logged(webB, "User management notification 6 for user 0")) << ReadFile(LogOf(webB));

  // B had Dora's name only in the service's messages (the user list, the
  // ids after the deletion): it reached no line of B's log.
  const std::string logB = ReadFile(LogOf(webB));
  const std::size_t dora = logB.find("Dora");
  EXPECT_EQ(std::string::npos, dora) << logB.substr(dora < 200 ? 0 : dora - 200, 400);
  a->Terminate();
  EXPECT_EQ(0, a->Wait()) << a->Stderr();
  const std::string userLog = UserLogOf(webA);
  const std::size_t login = userLog.find("<User Login>");
  ASSERT_NE(std::string::npos, login) << userLog;
  EXPECT_NE(std::string::npos, userLog.find("Ann", login)) << userLog;
  EXPECT_NE(std::string::npos, userLog.find("<Delete User>")) << userLog;
}

// The web side of this test is this process, with the production web user
// store: it changes its logged-in user's language and locks a user through
// the real runtime, which answers both.
TEST_F(KdxWebServices, TheRuntimeAnswersTheLanguageAndTheLockOfAWebProcess) {
  ASSERT_NO_FATAL_FAILURE(StartRuntime());
  for (const std::string& e : env)
    if (e.compare(0, std::string(Q2Q::SessionKey::EnvironmentVariable).size() + 1,
                  std::string(Q2Q::SessionKey::EnvironmentVariable) + "=") == 0)
      setenv(Q2Q::SessionKey::EnvironmentVariable, e.substr(e.find('=') + 1).c_str(), 1);
  const boost::shared_ptr<Q2Q::ModuleKVB> module = boost::make_shared<Q2Q::ModuleKVB>(port);
  module->GetRpcClient()->Start();
  module->GetRpcClient()->SetResponseTimeout(10000);
  Fixtures::UserEnvironmentStub environment;
  environment.web = true;
  environment.projectFile = runtimeDir + "appl/plant@.kvp";
  environment.rpc = module->GetRpcClient();
  Usermanagement::PasswordCipher::SetTexts(Usermanagement::PasswordTexts());
  ASSERT_TRUE(Usermanagement::StartUserManagement(environment));
  Usermanagement::UserDataBase& users = Usermanagement::UserDataBase::Instance();
  ASSERT_EQ(4u, users.GetUserCount());
  ASSERT_TRUE(Usermanagement::Service::Instance().CheckLogin("Ann", "secret"));
  // Answered well within the time-out, and kept in the runtime's file.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(users.SetCurrentUserLanguage(2, false, true));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(2, users.GetCurrentUser()->language);
  EXPECT_TRUE(AppTest::WaitFor(10000, [&] {
    const std::vector<unsigned char> file = UserFile();
    return file.size() > 48 + 6 && file[48 + 6] == 2;
  }));
  Usermanagement::User* dora = users.FindUser("Dora");
  ASSERT_TRUE(users.LockUser(dora, false, true));
  EXPECT_EQ(1, dora->locked);
  const std::size_t entry = 76 + 24 * 3 + 4;
  EXPECT_TRUE(AppTest::WaitFor(10000, [&] {
    const std::vector<unsigned char> file = UserFile();
    return file.size() > 48 + 3 * entry + 4 && (file[48 + 3 * entry + 4] & 0x08) != 0;
  }));
  Usermanagement::Service::Shutdown();
}

}  // namespace
