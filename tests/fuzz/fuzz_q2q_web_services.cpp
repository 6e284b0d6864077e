// libFuzzer target for what a web visualisation process takes from its
// serving runtime on the recipe and user management services: the input is
// what the runtime sends after the key, read by the stream reader and
// handed, frame by frame, to the web process's own handlers — its recipe
// manager over one recipe of three elements, its copy of three users taken
// from a scripted runtime at start — with the work they post to the GUI
// thread run after each input. The same bytes are then read as each reply
// the web process waits for (loaded values, entry numbers and names, the
// user list, a password history, a created user, the ids after a deletion).
// Every outcome but a crash, a buffer past the frame cap or an undefined
// operation is fine.
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManagerKVB.h"
#include "recipe/rpc/Protocol.h"
#include "support/FuzzFiles.h"
#include "support/UserGroups.h"
#include "support/RecipeMix.h"
#include "support/WebProcessLink.h"
#include "tags/store/ValueManager.h"
#include "tests/fixtures/Q2QFrameWriter.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fixtures/UserEnvironmentStub.h"
#include "tests/fixtures/UserSectionWriter.h"
#include "users/PasswordCipher.h"
#include "users/UserManagement.h"
#include "users/rpc/UserRecords.h"
#include "utility/PathFunctions.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The web process's project: two groups, the first may do everything.
void WriteProject(const std::string& file) { FuzzSupport::WriteTwoUserGroups(file); }

// The runtime's answer to the web process's first request: three users and
// the settings of its user data base.
Fixtures::Q2QFrameWriter::Bytes UserList() {
  Fixtures::Q2QFrameWriter reply;
  reply.U8(0).U16(3);
  const struct {
    std::uint32_t id;
    const char* name;
    std::uint16_t flags, group;
  } users[] = {{0, "boss", 0, 0}, {1, "anna", 0x02, 1}, {2, "carl", 0x08, 1}};
  for (const auto& u : users)
    reply.U32(u.id)
        .U16(u.flags)
        .U8(0)
        .U8(0)
        .Text(u.name)
        .U32(500)
        .U32(1)
        .U16(20)
        .Raw(Fixtures::Q2QFrameWriter::Bytes(20, std::uint8_t(0x40 + u.id)))
        .U16(u.group);
  reply.U32(48).U16(10).U8(1).U8(3).U16(152);
  return reply.Payload();
}

// The recipe "Mix" of tags 1, 2 and 5 with four entries, laid out as the
// runtime's active element file says.
RecipeManager::Environment RecipeEnvironment() {
  RecipeManager::Environment environment = FuzzSupport::MixRecipeEnvironment("web-recipes/");
  environment.communicationStates = [] { return std::vector<bool>{true}; };
  return environment;
}

// The web process's services, made once for the whole run. Its transport
// answers the user list at start and nothing after; the handlers it holds
// are the ones the reader hands frames to.
struct WebProcess {
  WebProcess() : io(link.io), rpc(link.rpc) {
    ValueManager::Instance()->AddBucket(1, 8);
    FuzzSupport::AddLocalTag(1, new NumericValue<int>(5));
    FuzzSupport::AddLocalTag(2, new NumericValue<unsigned short>(7));
    FuzzSupport::AddLocalTag(5, new StringValue(20, DataModel::StrEncoding::Utf8));

    recipes.reset(new RecipeManagerKVB(RecipeEnvironment(), rpc));
    recipes->AddRecipe(FuzzSupport::MixRecipeDefinition());

    Usermanagement::PasswordCipher::SetTexts(Usermanagement::PasswordTexts());
    users.reset(new Fixtures::UserEnvironmentStub);
    users->projectFile = FuzzSupport::ScratchDir() + "web-users/appl/plant.kvp";
    users->projectFolder = FuzzSupport::ScratchDir() + "web-users/";
    users->storageFolder = FuzzSupport::ScratchDir() + "web-users/store/";
    users->web = true;
    users->rpc = rpc;
    WriteProject(users->projectFile);
    const Fixtures::ScriptedIO::Bytes list = UserList();
    io->answer = [list](std::uint8_t service, const Fixtures::ScriptedIO::Bytes& payload) {
      return service == Usermanagement::Rpc::ServiceId && !payload.empty() &&
                     payload[0] == Usermanagement::Rpc::RequestId::DeserializeUsers
                 ? list
                 : Fixtures::ScriptedIO::Bytes();
    };
    Usermanagement::StartUserManagement(*users);
    io->answer = nullptr;

    link.Serve({Recipe::Rpc::ServiceId, Usermanagement::Rpc::ServiceId});
  }

  FuzzSupport::WebProcessLink link;
  boost::shared_ptr<Fixtures::ScriptedIO> io;
  boost::shared_ptr<Q2Q::RpcClient> rpc;
  std::unique_ptr<RecipeManagerKVB> recipes;
  std::unique_ptr<Fixtures::UserEnvironmentStub> users;
};

using FuzzSupport::ReadReply;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static WebProcess* web = new WebProcess;  // lives for the run, as a web process's services do

  web->link.Feed(data, size);

  ReadReply<Recipe::Rpc::LoadedValues>(data, size);
  ReadReply<Q2Q::detail::FlagAndNumber>(data, size);
  ReadReply<Q2Q::detail::FlagNumberAndText>(data, size);
  ReadReply<Usermanagement::Rpc::UserListReply>(data, size);
  ReadReply<Usermanagement::Rpc::PasswordHistoryReply>(data, size);
  ReadReply<Usermanagement::Rpc::CreatedUserReply>(data, size);
  ReadReply<Usermanagement::Rpc::RenumberingReply>(data, size);
  return 0;
}
