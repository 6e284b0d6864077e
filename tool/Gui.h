// The tool's window: the result list on the left, the column of controls on
// the right (Run test / Stop, progress, communication and filter selectors,
// Save output, Exit). Its behaviour is the controller's; this class only
// lays out the kit's controls and shows the controller's state in them.
#pragma once

#include "tool/TestController.h"
#include "tool/TestView.h"

#include <memory>
#include <string>

class CGUIButton;
class CGUIComboBox;
class CGUICompositeObject;
class CGUIGeometryObject;
class CGUIMultiLineEdit;

namespace TagProbe {

class Gui : public TestView {
 public:
  // The kit font of the labels and selectors of the column.
  static constexpr int ColumnFont = 1000;

  // Builds the controls inside the parent and the controller; shows the
  // note about communications without tags.
  Gui(CGUICompositeObject& parent, const std::string& directory,
      const TestRunner::TagNameSource& names = TestRunner::TagNameSource());
  ~Gui() override;

  TestController& GetController() { return *m_controller; }
  void SetConnectionErrorTimeout(std::int32_t ms) { m_controller->SetConnectionErrorTimeout(ms); }

  // TestView
  void ShowState(RunState state) override;
  void SetListText(const std::string& text) override;
  void SetProgressWidth(long width) override;
  std::string GetSelectedFilter() const override;
  int GetSelectedCommunication() const override;

 private:
  CGUIComboBox* MakeComboBox(int x, int y, int listWidth, int listHeight);

  CGUICompositeObject& m_parent;
  CGUIMultiLineEdit* m_resultList = nullptr;
  CGUIComboBox* m_communicationSelector = nullptr;
  CGUIComboBox* m_filterSelector = nullptr;
  CGUIButton* m_runButton = nullptr;
  CGUIButton* m_saveButton = nullptr;
  CGUIButton* m_exitButton = nullptr;
  CGUIGeometryObject* m_progressBar = nullptr;
  CGUIGeometryObject* m_progressFrame = nullptr;
  bool m_columnFontLoaded = false;
  std::unique_ptr<TestController> m_controller;
};

}  // namespace TagProbe
