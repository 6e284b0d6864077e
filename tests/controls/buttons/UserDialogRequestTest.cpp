// The user-management dialog requests against a recording user service:
// who may open which dialog, the message for a missing user or right, and
// what is opened.
#include "controls/buttons/UserDialogRequest.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>
#include <utility>
#include <vector>

using Usermanagement::DialogRequest;
using Usermanagement::UserDialogsAbs;

namespace {

// Keeps the message ids in the order they arrive and drops text, level and action, so a case
// compares only which messages were sent.
class Ids : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string&, SystemMessage::Level, SystemMessage::Action) override {
    ids->push_back(id);
  }
  std::shared_ptr<std::vector<int>> ids = std::make_shared<std::vector<int>>();
};

class RecordingDialogs : public UserDialogsAbs {
 public:
  bool HasCurrentUser() const override { return loggedIn; }
  // Every bit asked for must be held: rights 0x17 asked for 0x08 give 0, which refuses. An empty
  // mask is granted to everybody.
  bool MayActOnAnyGroup(uint8_t r) const override { return (rights & r) == r; }
  bool Prepare(Preparation p) override {
    prepared.push_back(int(p));
    return true;
  }
  void SetExtraField(uint16_t value) override { extra = value; }
  // Differs from the stored id below, so a result tells which of the two was asked for.
  int16_t GetConfiguredScreenId() const override { return -300; }
  int16_t GetStoredScreenId() const override { return -301; }
  // Records the id and the flag as one string, such as "-536 owner"; the owner pointer itself is
  // not kept.
  void OpenDialog(int16_t screenId, void*, bool ownerFlag) override {
    opened.push_back(std::to_string(screenId) + (ownerFlag ? " owner" : ""));
  }
  bool loggedIn = true;
  uint8_t rights = 0;
  uint16_t extra = 0;
  std::vector<int> prepared;
  std::vector<std::string> opened;
};

}  // namespace

TEST(UserDialogRequest, UsersAndRightsDecideWhatOpens) {
  struct Case {
    const char* name;
    uint16_t id;
    bool loggedIn;
    uint8_t rights;
    bool withOwner;
    std::vector<int> messages;
    std::vector<std::string> opened;
  };
  // The refused cases with a user each lack one of the five low rights bits and hold the other
  // four: 0x0F lacks 0x10, 0x17 lacks 0x08, 0x1B lacks 0x04. So no other right can stand in for
  // the missing one. Message 43 comes even with rights 0xFF, because a missing user outweighs the
  // rights.
  const std::vector<Case> cases = {
      {"login needs nobody", 0x500, false, 0, false, {}, {"-432"}},
      {"own password needs a user", 0x502, false, 0, false, {43}, {}},
      {"own password", 0x502, true, 0, false, {}, {"-429"}},
      {"others' passwords need the password right", 0x503, true, 0x0F, false, {57}, {}},
      {"others' passwords", 0x503, true, 0x10, false, {}, {"-428"}},
      {"groups need their right", 0x504, true, 0x17, false, {58}, {}},
      {"creating users", 0x505, true, 0x1E, false, {55}, {}},
      {"deleting users", 0x506, true, 0x1D, false, {56}, {}},
      {"locking users", 0x508, true, 0x1B, false, {59}, {}},
      {"locking, with the right", 0x508, true, 0x04, false, {}, {"-423"}},
      {"the owner form with an owner", 0x525, true, 0x01, true, {}, {"-536 owner"}},
      {"an id without a dialog does nothing", 0x501, true, 0xFF, false, {}, {}},
      {"nor without a user", 0x507, false, 0xFF, false, {43}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ids = boost::make_shared<Ids>();
    SystemMessage::RegisterObserver(ids);
    RecordingDialogs dialogs;
    dialogs.loggedIn = c.loggedIn;
    dialogs.rights = c.rights;
    int owner = 0;
    DialogRequest request(dialogs, c.id, c.withOwner ? &owner : nullptr);
    request.Execute(0, 0);
    EXPECT_EQ(*ids->ids, c.messages);
    EXPECT_EQ(dialogs.opened, c.opened);
    // Registration is global, so the observer of this case goes before the next one registers its
    // own. A failed EXPECT does not return, so this line is still reached.
    SystemMessage::ClearObservers();
  }
}

// The owner flag is set here although the owner is null, and rights 0 are enough. Execute opens
// the configured screen, -300, while ScreenIdOf answers with the stored one, -301.
TEST(UserDialogRequest, ScreenIdDialogsTakeTheConfiguredScreenAndTheExtraValue) {
  RecordingDialogs dialogs;
  DialogRequest request(dialogs, 0x53C, 5, nullptr, 77);
  request.Execute(0, 0);
  EXPECT_EQ(dialogs.extra, 77);
  EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"-300 owner"}));
  EXPECT_EQ(DialogRequest::ScreenIdOf(0x53C, dialogs), -301);
}

namespace {
// RecordShown has no object to write to, so its records live at namespace scope and the test
// clears them first.
std::vector<std::pair<uint16_t, bool>> g_shown;
void RecordShown(uint16_t id, bool fromTable) { g_shown.emplace_back(id, fromTable); }
}  // namespace

TEST(UserDialogRequest, TheServiceShowsBuiltInDialogsByIdAndProjectScreensFromTheTable) {
  Usermanagement::UserDialogsOfService dialogs;
  Usermanagement::UserDialogsOfService::SetOpener(&RecordShown);
  g_shown.clear();
  dialogs.OpenDialog(-432, nullptr, false);  // the login dialog
  dialogs.OpenDialog(dialogs.GetConfiguredScreenId(), nullptr, true);
  dialogs.OpenDialog(12, nullptr, true);  // a keyboard table entry of the project
  dialogs.OpenDialog(12, nullptr, false);
  Usermanagement::UserDialogsOfService::SetOpener(nullptr);
  dialogs.OpenDialog(-432, nullptr, false);  // nothing to show it with
  // Five calls leave four records, since the last one has no opener. Negative ids arrive as their
  // 16-bit pattern: -432 is 65536 - 432 = 0xFE50. The table flag is true only for a positive id
  // opened with the owner flag.
  const std::vector<std::pair<uint16_t, bool>> expected{{0xFE50, false}, {0xFE67, false}, {12, true}, {12, false}};
  EXPECT_EQ(expected, g_shown);
}
