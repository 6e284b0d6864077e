// The fields of the user dialogs: which user text each kind shows, that a
// text typed into the field reaches that user text, that an empty text
// shows the key's own text, that other fields of the same user text show
// what one of them wrote, and that the private fields keep their text to
// themselves.
#include "controls/buttons/UserFieldBinding.h"

#include "controls/buttons/Button.h"
#include "controls/buttons/FormattedValueSource.h"
#include "controls/foundation/TextLayer.h"
#include "controls/foundation/VisualProperties.h"
#include "project/format/DisplayableValue.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/platform/guikit/GuiKitFixture.h"
#include "users/Service.h"
#include "users/UserDataBase.h"
#include "utility/WorkQueue.h"

#include <string>
#include <vector>

using namespace KPN::Controls;

namespace {

class Recording : public Action {
 public:
  explicit Recording(int& runs) : m_runs(runs) {}
  void Execute(int32_t, int32_t) override { ++m_runs; }

 private:
  int& m_runs;
};

class UserFields : public GuiKitFixture {
 protected:
  void SetUp() override {
    GuiKitFixture::SetUp();
    Texts() = {"Ann", "secret", "Operators", "new1", "new2"};
  }
  void TearDown() override {
    Texts() = {"", "", "", "", ""};
    GuiKitFixture::TearDown();
  }
  // The user texts in the order of the kinds 0x498, 0x49A, 0x499, 0x49B, 0x49C.
  struct TextRefs {
    TextRefs& operator=(const std::vector<std::string>& texts) {
      Usermanagement::Service& service = Usermanagement::Service::Instance();
      Usermanagement::UserDataBase& users = Usermanagement::UserDataBase::Instance();
      service.userName = texts[0], service.password = texts[1], users.selectedGroup = texts[2];
      users.newPassword = texts[3], users.confirmation = texts[4];
      return *this;
    }
  };
  static TextRefs Texts() { return TextRefs(); }

  TextButton* Field(uint16_t kind, Action* keyboard = nullptr) {
    ControlRecords::Item item(10, 10, 200, 40, 0, 1);
    auto* field = new TextButton(&screen, item.bytes.data(), nullptr, TableColors(), false);
    gui->AddObject(field);
    VisualProperties text;
    text.bytes[VisualProperties::kTextMode] = 3;
    field->SetLayersPerState(1);
    field->AddLayer(new TextLayer(field, nullptr, text, false));
    binding = new UserFieldBinding(*field, kind, keyboard, "Key text");
    field->SetReleaseAction(binding);
    return field;
  }
  // Value changes reach the field through the GUI thread's queue.
  static void Deliver() { KPN::Utility::WorkQueue::Instance().ProcessPending(); }
  static std::string Shown(TextButton* field) { return static_cast<TextLayer*>(field->GetStateTopLayer(0))->GetText(); }
  TestScreen screen;
  UserFieldBinding* binding = nullptr;
};

}  // namespace

TEST_F(UserFields, EachKindShowsItsUserText) {
  struct Case {
    uint16_t kind;
    const char* shown;
  };
  // Passwords show masked.
  for (const Case& c :
       {Case{kUserNameField, "Ann"}, Case{kPasswordField, "******"}, Case{kGroupField, "Operators"},
        Case{kGroupListField, "Operators"}, Case{kNewPasswordField, "****"}, Case{kConfirmationField, "****"}}) {
    TextButton* field = Field(c.kind);
    EXPECT_EQ(Shown(field), c.shown) << std::hex << c.kind;
    EXPECT_EQ(FormatterOf(*field)->GetText(), c.shown) << std::hex << c.kind;
  }
}

TEST_F(UserFields, TextWrittenToTheFieldReachesTheUserText) {
  TextButton* field = Field(kNewPasswordField);
  EXPECT_TRUE(FormatterOf(*field)->IsPasswordMode());
  ASSERT_TRUE(field->GetValueSource()->GetTag()->Set(std::string("Tiger7")));
  EXPECT_EQ(Usermanagement::UserDataBase::Instance().newPassword, "Tiger7");
  Deliver();
  EXPECT_EQ(Shown(field), "******");
  // An emptied text shows the key's own text.
  field->GetValueSource()->GetTag()->Set(std::string());
  EXPECT_EQ(Usermanagement::UserDataBase::Instance().newPassword, "");
  Deliver();
  EXPECT_EQ(Shown(field), "Key text");
}

TEST_F(UserFields, AFieldsTextShowsInTheOtherFieldsOfThatText) {
  // The user chosen in a user list field of a dialog shows in its user-name
  // field; the group field shows another text and keeps it.
  TextButton* name = Field(kUserNameField);
  TextButton* list = Field(kUserListField);
  TextButton* group = Field(kGroupField);
  ASSERT_TRUE(list->GetValueSource()->GetTag()->Set(std::string("Bob")));
  EXPECT_EQ(Usermanagement::Service::Instance().userName, "Bob");
  Deliver();
  EXPECT_EQ(FormatterOf(*name)->GetText(), "Bob");
  EXPECT_EQ(Shown(name), "Bob");
  EXPECT_EQ(Shown(group), "Operators");
  // And back the other way.
  ASSERT_TRUE(name->GetValueSource()->GetTag()->Set(std::string("Cy")));
  Deliver();
  EXPECT_EQ(FormatterOf(*list)->GetText(), "Cy");
  EXPECT_EQ(Usermanagement::Service::Instance().userName, "Cy");
}

TEST_F(UserFields, OperatingAFieldOpensItsKeyboardAndAGroupFieldStartsEmpty) {
  int keyboards = 0;
  TextButton* name = Field(kUserNameField, new Recording(keyboards));
  binding->Execute(0, 0);
  EXPECT_EQ(keyboards, 1);
  EXPECT_EQ(Usermanagement::Service::Instance().userName, "Ann");
  (void)name;
  Field(kGroupField);
  binding->Execute(0, 0);
  EXPECT_EQ(Usermanagement::UserDataBase::Instance().selectedGroup, "");
}

TEST_F(UserFields, PrivateFieldsKeepTheirTextAndHaveNoTextHandler) {
  for (uint16_t kind : {uint16_t(kLocalField), uint16_t(kLocalFieldFlagged)}) {
    TextButton* field = Field(kind);
    EXPECT_EQ(field->GetValueHandler(), nullptr);
    field->GetValueSource()->GetTag()->Set(std::string("mine"));
    EXPECT_EQ(FormatterOf(*field)->GetText(), "mine");
    EXPECT_EQ(Usermanagement::Service::Instance().userName, "Ann");
  }
}

TEST_F(UserFields, FieldsShowTheirTextAgainWhenTheDialogTextsChange) {
  TextButton* name = Field(kUserNameField);
  TextButton* own = Field(kLocalField);
  own->GetValueSource()->GetTag()->Set(std::string("mine"));
  Usermanagement::Service::Instance().ClearDialogFields(false);
  RefreshUserFields();
  Deliver();
  EXPECT_EQ(Shown(name), "Key text");
  EXPECT_EQ(FormatterOf(*name)->GetText(), "");
  EXPECT_EQ(FormatterOf(*own)->GetText(), "mine");
}

TEST_F(UserFields, ListFieldsOpenTheirPickListWithItsRowsAndColumn) {
  struct Case {
    uint16_t kind;
    bool fromTable;
    uint8_t rows, column;
  };
  // Outside a user dialog: groups with their mark column (the name is
  // written), user names, or the plain group names of the local fields;
  // the second kind of each pair takes its keyboard from the input settings.
  for (const Case& c : {Case{kGroupField, false, 5, 1}, Case{kGroupListField, true, 5, 1},
                        Case{kUserListField, false, 2, 0}, Case{kUserListFieldFlagged, true, 2, 0},
                        Case{kLocalField, false, 4, 0}, Case{kLocalFieldFlagged, true, 4, 0}}) {
    int keyboards = 0, lists = 0;
    Field(c.kind, new Recording(keyboards));
    bool fromTable = !c.fromTable;
    uint16_t style = 0;
    uint8_t rows = 0, column = 0xEE;
    binding->SetListOpener(77, [&](bool table, uint16_t index, ButtonBase&, std::unique_ptr<DialogBase> model,
                                   uint8_t kind, uint8_t written) {
      ++lists;
      fromTable = table, style = index, rows = kind, column = written;
      EXPECT_NE(model, nullptr);
    });
    binding->Execute(0, 0);
    EXPECT_EQ(lists, 1) << std::hex << c.kind;
    EXPECT_EQ(keyboards, 0) << std::hex << c.kind;
    EXPECT_EQ(fromTable, c.fromTable) << std::hex << c.kind;
    EXPECT_EQ(style, 77) << std::hex << c.kind;
    EXPECT_EQ(rows, c.rows) << std::hex << c.kind;
    EXPECT_EQ(column, c.column) << std::hex << c.kind;
  }
  // A typed field keeps its keyboard.
  int keyboards = 0;
  Field(kUserNameField, new Recording(keyboards));
  binding->Execute(0, 0);
  EXPECT_EQ(keyboards, 1);
}
