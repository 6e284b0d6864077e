/*
 * Places the kit's controls by pixel arithmetic from the parent's rectangle and ties them to a
 * TestController. Control runs both ways: the run, save and filter commands call the controller,
 * which answers through the TestView overrides that change texts, visibility and enabled state.
 * The command lambdas look up m_controller when they fire, not when they are made, so the
 * constructor can build the controls first and the controller last.
 */
#include "tool/Gui.h"
#include "controls/foundation/FunctionCommand.h"

#include "platform/comm/kq/Manager.h"
#include "platform/guikit/CGUIButton.h"
#include "platform/guikit/CGUIComboBox.h"
#include "platform/guikit/CGUICommand.h"
#include "platform/guikit/CGUIGeometryObject.h"
#include "platform/guikit/CGUIInputField.h"
#include "platform/guikit/CGUIListItem.h"
#include "platform/guikit/CGUIMultiLineEdit.h"
#include "platform/guikit/CGUIQuitCmd.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/CGUITextField.h"
#include "utility/ShowMessageBox.h"

#include <algorithm>
#include <functional>

namespace TagProbe {

namespace {

const GUIColor_t Black = 0xFF000000;

// The commands of the window's buttons and selectors.
using Command = KPN::Controls::FunctionCommand;

eC_Value Px(int pixels) { return eC_FromInt(pixels); }

// The texts of the column's labels and selectors must fit their 145 pixels
// ("Select communication", "Communication 255" beside the drop-down button):
// they are drawn a little smaller than the kit's default.
const unsigned ColumnFontPixels = 11;

void Outline(CGUICompositeObject& parent, int x, int y, int width, int height) {
  new CGUIGeometryObject(&parent, Px(x), Px(y), Px(width), Px(height), Black, CGUIGeometryObject::PS_RECTANGLE, Px(1),
                         false);
}

}  // namespace

Gui::Gui(CGUICompositeObject& parent, const std::string& directory, const TestRunner::TagNameSource& names)
    : m_parent(parent) {
  const CGUIRect area = parent.GetAbsRect();
  const int left = eC_ToInt(area.GetX1()), top = eC_ToInt(area.GetY1());
  const int right = eC_ToInt(area.GetX2()), bottom = eC_ToInt(area.GetY2());
  // For a parent of 800 by 480 at the origin the list spans x 10 to 635 and y 10 to 470. The
  // column starts at x 645 and its 145 pixels end at 790, ten short of the right edge.
  const int x1 = left + 10, y1 = top + 10, x2 = right - 165, y2 = bottom - 10;
  const int column = x2 + 10;
  const unsigned communications = kq::Manager::Instance().GetNumCommunications();

  // A light ground, so that the labels and outlines stand out.
  new CGUIGeometryObject(&parent, Px(left), Px(top), Px(right - left), Px(bottom - top), 0xFFE8E8E8,
                         CGUIGeometryObject::PS_RECTANGLE, Px(1), true);
  Outline(parent, x1 - 2, y1 - 2, x2 - x1 + 4, y2 - y1 + 4);
  // The differences equal the parent's width less 175 and its height less 20, so a very small
  // parent would give negative sizes without the clamp.
  m_resultList = new CGUIMultiLineEdit(&parent, Px(x1), Px(y1), Px(std::max(0, x2 - x1)), Px(std::max(0, y2 - y1)));
  m_resultList->SetWordWrapEnabled(true);
  m_resultList->SetEditable(false);

  // Running y position in the column: 40 after the button, 59 after the progress bar. Each
  // selector group then adds the height of its list as well as its own.
  int cursor = 0;
  m_runButton = new CGUIButton(&parent, Px(column), Px(10), Px(145), Px(30), "Run test",
                               std::make_shared<Command>([this] { m_controller->RunOrStop(); }));
  cursor += 40;
  m_progressFrame = new CGUIGeometryObject(&parent, Px(column), Px(cursor + 9), Px(142), Px(10), Black,
                                           CGUIGeometryObject::PS_RECTANGLE, Px(1), false);
  // One pixel lower and two shorter than the frame, so the frame's line stays visible above and
  // below the bar.
  m_progressBar = new CGUIGeometryObject(&parent, Px(column), Px(cursor + 10), Px(5), Px(8), 0xFF55FF55,
                                         CGUIGeometryObject::PS_RECTANGLE, Px(1), true);
  m_progressFrame->SetInvisible(true);
  m_progressBar->SetInvisible(true);
  cursor += 19;

  // A font the process has not got leaves the kit's default in its place.
  CGUIResourceManager& resources = CGUIResourceManager::Instance();
  resources.RegisterFontResource(ColumnFont, "Arial.ttf", ColumnFontPixels, 0);
  m_columnFontLoaded = resources.RequestFontResource(ColumnFont);

  const int listRoom = y2 - 132;
  auto* communicationLabel =
      new CGUITextField(&parent, Px(column), Px(cursor + 9), Px(145), Px(20), "Select communication");
  communicationLabel->GetLabel().SetFont(ColumnFont);
  Outline(parent, column, cursor + 34, 147, 34);
  // One row of 32 pixels per communication plus one for "All": two communications make 96 pixels,
  // unless listRoom is smaller.
  const int h1 = std::min(listRoom, 32 * static_cast<int>(communications + 1));
  m_communicationSelector = MakeComboBox(column, cursor + 35, 147, h1);
  // This must stay the first entry: GetSelectedCommunication subtracts one from the entry's index
  // to get the communication's number.
  m_communicationSelector->AddItem(new CGUIListItem(nullptr, 0, 0, Px(135), Px(32), "All"));
  for (unsigned i = 0; i < communications; ++i)
    m_communicationSelector->AddItem(
        new CGUIListItem(nullptr, 0, 0, Px(135), Px(32), "Communication " + std::to_string(i)));
  cursor += h1 + 68;

  auto* filterLabel = new CGUITextField(&parent, Px(column), Px(cursor + 9), Px(145), Px(20), "Filter Tags");
  filterLabel->GetLabel().SetFont(ColumnFont);
  Outline(parent, column, cursor + 34, 147, 34);
  const int h2 = std::min(listRoom, 160);
  m_filterSelector = MakeComboBox(column, cursor + 35, 145, h2);
  for (const char* kind : ResultReport::ReportKinds)
    m_filterSelector->AddItem(new CGUIListItem(nullptr, 0, 0, Px(135), Px(32), kind));
  m_filterSelector->SetCommand(std::make_shared<Command>([this] { m_controller->ShowReport(); }));
  cursor += h2 + 66;

  // Runs after both lists are filled, because only entries already present get the colours and the
  // font.
  for (CGUIComboBox* combo : {m_communicationSelector, m_filterSelector}) {
    for (unsigned i = 0; i < combo->GetNumberOfItems(); ++i) {
      CGUIListItem* item = combo->GetItem(i);
      item->SetBackgroundColor(0xFFCCCCCC);
      item->SetTextColor(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF);
      item->SetSelectedColor(0xFF0E98A3);
      item->GetLabel().SetFont(ColumnFont);
    }
    combo->GetInputField()->GetLabel().SetFont(ColumnFont);
    combo->GetInputField()->SetFocussable(false);
    combo->GetDropButton()->SetImages(3, 3, 3, 3, 3);
    combo->SetSelection(0);
  }

  m_saveButton = new CGUIButton(&parent, Px(column), Px(y2 - 80), Px(145), Px(30), "Save output",
                                std::make_shared<Command>([this] { m_controller->SaveOutput(); }));
  m_exitButton =
      new CGUIButton(&parent, Px(column), Px(y2 - 40), Px(145), Px(30), "Exit", std::make_shared<CGUIQuitCmd>());

  // Receives this object as its view, so it comes after the controls that the view's methods
  // dereference.
  m_controller.reset(new TestController(*this, directory, names));
  if (m_controller->HasTestedCommunicationWithoutTags())
    KPN::Utility::ShowMessageBox("TagProbe", "No tags addressed on a communication",
                                 KPN::Utility::System::MT::Type(0xD));
}

Gui::~Gui() {
  // Stops and joins a run still in progress before the controls go.
  m_controller.reset();
  if (m_columnFontLoaded) CGUIResourceManager::Instance().FreeFont(ColumnFont);
}

// The list height can arrive negative, as listRoom is when y2 is less than 132, and is then taken
// as 0.
CGUIComboBox* Gui::MakeComboBox(int x, int y, int listWidth, int listHeight) {
  CGUIComboBox* combo = new CGUIComboBox(&m_parent, Px(x), Px(y), Px(145), Px(32), Px(25));
  combo->SetListWidth(Px(listWidth));
  combo->SetListHeight(Px(std::max(0, listHeight)));
  return combo;
}

void Gui::ShowState(RunState state) {
  if (!m_runButton) return;
  // Stopping still counts as busy, so saving, leaving and filtering stay locked until a state
  // other than these two arrives.
  const bool busy = state == RunState::Running || state == RunState::Stopping;
  m_runButton->SetText(state == RunState::Running ? "Stop" : state == RunState::Stopping ? "Stopping..." : "Run test");
  // While a run is on, the button must stay enabled, as it is then the window's Stop control; once
  // stopping, it is locked against a second press.
  m_runButton->SetDisabled(state == RunState::Stopping);
  m_saveButton->SetDisabled(busy);
  m_exitButton->SetDisabled(busy);
  // Each run starts on the first report kind; the selector is locked right after, so that choice
  // holds while the run lasts.
  if (state == RunState::Running) m_filterSelector->SetSelection(0);
  m_filterSelector->SetDisabled(busy);
  // The kit greys a control for its own state only: the disabled
  // selector's header says so itself.
  m_filterSelector->GetInputField()->SetGrayedOut(busy);
  m_filterSelector->GetDropButton()->SetGrayedOut(busy);
  m_filterSelector->InvalidateArea();
  m_progressBar->SetInvisible(!busy);
  m_progressFrame->SetInvisible(!busy);
}

void Gui::SetListText(const std::string& text) {
  if (m_resultList) m_resultList->SetText(text);
}

void Gui::SetProgressWidth(long width) {
  m_progressBar->SetWidth(static_cast<eC_Value>(width));
  m_progressBar->InvalidateArea();
}

// Gives an empty text when nothing is selected.
std::string Gui::GetSelectedFilter() const {
  const CGUIListItem* item = m_filterSelector->GetSelectedItem();
  return item ? item->GetText().ToUTF8() : std::string();
}

int Gui::GetSelectedCommunication() const {
  const int selection = m_communicationSelector->GetSelection();
  // Entry 0, "All", becomes -1 and entry 3, "Communication 2", becomes 2; no selection also
  // becomes -1 and so reads as all.
  return selection < 0 ? -1 : selection - 1;
}

}  // namespace TagProbe
