// The input field of a keyboard screen as a pick list: the keyboard's list
// shows in the field, the entry the value holds is chosen at opening, the
// steps move the choice and hand it to the keyboard, Accept writes it, and
// the list ends with the opening (the field shows the typed text again).
#include "controls/lists/KeyboardInputField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/keyboards/TypedKeyboard.h"
#include "controls/keyboards/ValueKeyboardTarget.h"
#include "project/format/DisplayableValue.h"
#include "project/values/StringValue.h"

using namespace KPN::Controls;

namespace {

class Names : public DialogBase {
 public:
  explicit Names(std::vector<std::string> names) : DialogBase(1), m_names(std::move(names)) {
    SetEntryCount(uint32_t(m_names.size()));
  }
  std::string GetEntryText(uint32_t entry, uint32_t) const override {
    return entry < m_names.size() ? m_names[entry] : std::string();
  }

 private:
  std::vector<std::string> m_names;
};

class PickList : public ::testing::Test {
 protected:
  PickList() : value(new StringValue(20, DataModel::StrEncoding::Utf8)) {
    target.reset(new ValueKeyboardTarget(value.get(), nullptr));
    keyboard = CreateKeyboardById(65115, 0, uint8_t(target->GetKeyboardValue()->GetKind()), nullptr, nullptr, nullptr,
                                  CGUIRect(0, 0, 300 << 16, 200 << 16), nullptr, target->GetKeyboardValue());
    field = new KeyboardInputField(*keyboard, CGUIRect(0, 0, 280 << 16, 150 << 16), VisualProperties(),
                                   FrameProperties(), 0, TableColors());
    keyboard->AddObject(field);
  }
  void Open(const std::string& current) {
    value->Set(current);
    keyboard->Attach(target->GetKeyboardValue(), target.get(), nullptr, CGUIRect());
    keyboard->SetKeyboardOptions(2, 0);
    keyboard->SetPickList(std::unique_ptr<DialogBase>(new Names({"Ann", "Bob", "Cleo"})));
  }
  std::unique_ptr<StringValue> value;
  std::unique_ptr<ValueKeyboardTarget> target;
  std::unique_ptr<TypedKeyboardBase> keyboard;
  KeyboardInputField* field = nullptr;
};

}  // namespace

TEST_F(PickList, TheValuesEntryIsChosenAndStepsHandTheChoiceToTheKeyboard) {
  Open("Bob");
  ASSERT_EQ(keyboard->GetEntryField(), field);
  EXPECT_EQ(field->GetSelectedEntry(), 1);
  field->StepSelection(KeyboardInputFieldAbs::Step::Next);
  field->UpdateEntryText();
  EXPECT_EQ(keyboard->GetEditText(), "Cleo");
  // At the end the choice stays.
  field->StepSelection(KeyboardInputFieldAbs::Step::Next);
  field->UpdateEntryText();
  EXPECT_EQ(keyboard->GetEditText(), "Cleo");
  keyboard->Accept();
  EXPECT_EQ(value->GetText(), "Cleo");
  // The list went with the opening.
  EXPECT_EQ(keyboard->GetEntryField(), nullptr);
  EXPECT_FALSE(field->ShowsPickList());
}

TEST_F(PickList, AValueThatNamesNoEntryChoosesNoneAndCancelWritesNothing) {
  Open("Zed");
  EXPECT_EQ(field->GetSelectedEntry(), -1);
  field->StepSelection(KeyboardInputFieldAbs::Step::Next);
  field->UpdateEntryText();
  EXPECT_EQ(keyboard->GetEditText(), "Ann");
  keyboard->Cancel();
  EXPECT_EQ(value->GetText(), "Zed");
  EXPECT_EQ(keyboard->GetEntryField(), nullptr);
}

TEST_F(PickList, WithoutAListTheFieldShowsTheTypedTextAndTakesNoChoice) {
  value->Set(std::string("abc"));
  keyboard->Attach(target->GetKeyboardValue(), target.get(), nullptr, CGUIRect());
  keyboard->SetPickList(nullptr);
  EXPECT_EQ(keyboard->GetEntryField(), nullptr);
  EXPECT_EQ(field->GetEntryTextAt(0), "abc");
  EXPECT_FALSE(field->StepSelection(KeyboardInputFieldAbs::Step::Next));
  EXPECT_FALSE(field->IsReadyForText());
}
