// The list box (screen item `ItemType::ListBox`): a fixed list of entries, numbers
// or project texts, of which the operator picks one. The selected index is
// bound to an optional index tag that the list box both follows and writes;
// the selected entry goes to an optional value tag as a number or a text.
// Selection, scrolling and touch handling are the list engine's. In list
// mode the list box is the list; in drop-down mode it is a face showing the
// selected entry, whose list opens over the screen when touched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/foundation/FrameProperties.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/foundation/VisualProperties.h"
#include "controls/lists/RowTextPool.h"
#include "platform/guikit/CGUIAnimatable.h"

class Value;

namespace KPN {
namespace Controls {

class ListBoxDropDownButton;
class ListBoxDropDownList;
class ListBoxHelper;
class ListBoxOutsideArea;
class ListPositions;
class Text;
class TextObject;

// The 20-byte list box record.
struct ListBoxRecord {
  static constexpr std::size_t kSize = 20;
  static constexpr uint8_t kDropDown = 0x01, kNumbers = 0x02, kNoArrow = 0x04, kNoDropDownFrame = 0x08;
  int32_t indexTag = -1;
  int32_t valueTag = -1;
  uint32_t background = 0;
  uint8_t flags = 0;
  uint8_t dropDownRows = 0;
  uint8_t drawMode = 0;
  uint8_t itemHeight = 0;
  uint16_t initialIndex = 0;
  uint16_t count = 0;
  // Missing bytes read as 0.
  static ListBoxRecord Parse(const std::vector<uint8_t>& bytes);
};

class ListBox : public ScreenControl, public CGUIAnimatable {
 public:
  // header: the control property record; styles: normal, drop-down closed,
  // selected, drop-down open (text styles). positions may be null.
  ListBox(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frameSettings,
          const ListBoxRecord& record, const std::vector<VisualProperties>& styles, ListPositions* positions);
  ~ListBox() override;

  void AddEntry(double value);
  // Builds the list engine over the entries and takes the first selection.
  void FinishEntries();
  // Writes the selection to the index tag (unless the selection came from
  // it) and the entry to the value tag.
  void PublishSelection(bool toIndexTag = true);
  // An index outside the entries raises a system message and changes
  // nothing. fromIndexTag: the index tag's own value, not written back.
  bool SelectIndexChecked(int64_t index, bool fromIndexTag = false);

  // How a number entry reads: a standard stream's default formatting.
  static std::string NumberText(double value);
  // The entry's text, empty for an index out of range.
  const std::string& GetEntryText(int32_t index) const;
  std::size_t GetEntryCount() const { return m_texts.size(); }
  int32_t GetItemHeightPixels() const { return m_itemHeightPixels; }
  ListBoxHelper* GetHelper() const { return m_helper.get(); }
  const CGUIRect& GetListRect() const { return m_list; }

  // Draws one entry into an absolute row rectangle in its look.
  void DrawEntry(int32_t index, bool selected, const CGUIRect& row);
  void DrawArrowRow(bool up, const CGUIRect& area);

  eC_Bool DoDraw() override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x = -1, const eC_Value& y = -1) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDoubleClick(const eC_Value& x, const eC_Value& y) override;
  void DoAnimate(const eC_Value& times = eC_FromInt(1)) override;

  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnScreenActivated() override;
  void OnScreenLeft() override;
  void OnGeometryChanged() override;

  // ---- drop-down mode ----
  bool IsDropDown() const { return m_dropDown; }
  bool IsOpen() const { return m_open; }
  // Set once the entries are finished when the list fits nowhere.
  bool IsNoSpace() const { return m_noSpace; }
  int32_t GetDropDownRows() const { return m_dropDownRows; }
  const ListBoxDropDownButton* GetFace() const { return m_face.get(); }
  // The face shows its pressed look (a sunken frame, the pressed separator)
  // while a finger is down on it; only faces of frame kind `kFrameFill` have one.
  bool IsFacePressed() const;
  // Images for the face, closed and open (content type 5: the four
  // appearance records of the item; the face shows images only when both
  // of its own are there).
  void SetAppearances(const std::vector<FrameProperties>& frames) { m_appearances = frames; }
  // The open list's rectangle within the screen.
  const CGUIRect& GetDropDownRect() const { return m_placed; }
  // A list box without room raises "Not enough space to open dropdown
  // listbox" and stays closed.
  void SetDropDownOpen(bool open);
  void ToggleDropDown() { SetDropDownOpen(!m_open); }
  // Puts the outside area and the open list above everything on the screen.
  void BringDropDownToFront();
  // The open list's widest entry plus its margins, between the face's width
  // and twice that (pixels).
  int32_t MeasureWidestEntry() const;
  // What the open list's kit object hands over.
  bool DrawDropDownList();
  bool ListButtonDown(const eC_Value& x, const eC_Value& y);
  bool ListDrag(const eC_Value& dy, const eC_Value& y);
  bool ListClick(const eC_Value& x, const eC_Value& y);
  bool ListButtonUp(const eC_Value& x, const eC_Value& y);
  bool ListDoubleClick(const eC_Value& x, const eC_Value& y);
  // The screen deletes its children: a part that goes first says so.
  void DropDownPartGone(CGUIObject* part);

 private:
  void FinishDropDown();
  // Places the open list for the list box's geometry; false when it fits
  // nowhere (keepOnFailure: the last placement then stays).
  bool PlaceDropDown(bool keepOnFailure);
  void DrawFace();
  void SetFacePressed(bool pressed);
  bool Touchable() const;

  ListBoxRecord m_record;
  std::vector<VisualProperties> m_styles;
  ListPositions* m_positions;
  CGUIRect m_list;
  eC_Value m_frameWidth = 0;
  int32_t m_itemHeightPixels = 1;
  std::vector<std::string> m_texts;
  std::vector<double> m_values;
  const std::string m_emptyText;
  Value* m_indexTag = nullptr;
  Value* m_valueTag = nullptr;
  std::unique_ptr<ListBoxHelper> m_helper;
  RowTextPool m_rowTexts;
  std::vector<FrameProperties> m_appearances;
  bool m_dropDown = false, m_open = false, m_noSpace = false;
  bool m_facePressed = false;
  int32_t m_dropDownRows = 0;
  int32_t m_screenWidth = 0, m_screenHeight = 0;
  eC_Value m_listFrameWidth = 0;
  CGUIRect m_placed;
  std::unique_ptr<ListBoxDropDownButton> m_face;
  ListBoxDropDownList* m_listPart = nullptr;
  ListBoxOutsideArea* m_outside = nullptr;
};

}  // namespace Controls
}  // namespace KPN
