/*
 * Works out where a pop-up stands in its parent and keeps the place to which the operator dragged
 * it. Place chooses between a known position, the anchor and a plain alignment and leaves the
 * result in m_x and m_y, the position as placed. Dragging changes just the object's relative
 * position, so StorePosition can compare the two and write nothing for a pop-up that was not
 * moved. Positions are 16.16 in the run's map and whole pixels behind the getter and setter.
 */
#include "controls/keyboards/PopupContainer.h"

#include "platform/guikit/CGUICompositeObject.h"

namespace KPN {
namespace Controls {

namespace {
// Masks off the fraction of a 16.16 value: centring 75 pixels in 200 gives 62.5, which Align
// places at 62.
constexpr eC_Value kWholePixels = eC_Value(0xFFFF0000u);
}

// m_run is never null after this, which is why the other methods dereference it without a test.
PositionMemory::PositionMemory(Getter getter, Setter setter, std::shared_ptr<RunMap> runMap)
    : m_getter(std::move(getter)),
      m_setter(std::move(setter)),
      m_run(runMap ? std::move(runMap) : std::make_shared<RunMap>()) {}

bool PositionMemory::Has(uint32_t id) const { return m_run->count(id) != 0; }

bool PositionMemory::HasStored(uint32_t id) const {
  uint16_t x = 0, y = 0;
  return m_getter && m_getter(id, x, y);
}

// The run's position goes first, as it still has the fraction that Store cuts off for the
// configuration. With skipConfiguration the result is 0, 0, whatever either of them holds.
void PositionMemory::Load(bool skipConfiguration, uint32_t id, eC_Value& x, eC_Value& y) const {
  const auto found = m_run->find(id);
  if (found != m_run->end() && !skipConfiguration) {
    x = found->second.first;
    y = found->second.second;
    return;
  }
  x = y = 0;
  if (skipConfiguration) return;
  uint16_t px = 0, py = 0;
  if (m_getter(id, px, py)) {
    x = eC_Value(uint32_t(px) << 16);
    y = eC_Value(uint32_t(py) << 16);
  }
}

void PositionMemory::Store(uint32_t id, eC_Value x, eC_Value y) {
  (*m_run)[id] = {x, y};
  // Whole pixels; a position left of or above the parent is kept as 0 in
  // the configuration rather than wrapping round to a far-away pixel.
  m_setter(id, uint16_t(x < 0 ? 0 : x >> 16), uint16_t(y < 0 ? 0 : y >> 16));
}

PopupContainer::PopupContainer(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                               const CGUIRect& rect, uint16_t screenNumber, uint16_t kind, bool optionC)
    : ScreenContainer(parent, environment, host, rect, screenNumber, kind, nullptr), m_optionC(optionC) {}

PopupContainer::~PopupContainer() = default;

// The pointer is cleared after use, so a second call leaves the focus where it is.
void PopupContainer::OnClosing() {
  if (m_rememberedFocus) {
    m_rememberedFocus->RequestFocus();
    m_rememberedFocus = nullptr;
  }
}

uint8_t PopupContainer::DefaultAlignment() const {
  return (GetKind() == kKindFilePopup || GetKind() == kKindCentred) ? kCentre : kTopLeft;
}

void PopupContainer::Align(uint8_t alignment) {
  if (alignment == kAtAnchor) {
    if (PlaceAtAnchor()) return;
    alignment = DefaultAlignment();
  }
  const CGUICompositeObject* parent = GetParent();
  const eC_Value parentWidth = parent ? parent->GetWidth() : 0;
  const eC_Value parentHeight = parent ? parent->GetHeight() : 0;
  eC_Value x = 0, y = 0;
  switch (alignment) {
    case kTopCentre:
    case kCentre:
    case kBottomCentre: x = (parentWidth - GetWidth()) / 2; break;
    case kTopRight:
    case kMiddleRight:
    case kBottomRight: x = parentWidth - GetWidth(); break;
    default: break;
  }
  switch (alignment) {
    case kMiddleLeft:
    case kCentre:
    case kMiddleRight: y = (parentHeight - GetHeight()) / 2; break;
    case kBottomLeft:
    case kBottomCentre:
    case kBottomRight: y = parentHeight - GetHeight(); break;
    default: break;
  }
  m_x = x & kWholePixels;
  m_y = y & kWholePixels;
}

// Tries the right of the anchor, then the left, below and above. With a parent 800 wide, an anchor
// from 600 to 700 and a pop-up 150 wide, 850 does not fit on the right, so x becomes 600 - 150 =
// 450. When it returns false, m_x and m_y are unchanged, and Align goes on with the default
// alignment.
bool PopupContainer::PlaceAtAnchor() {
  const CGUIRect& a = m_anchor;
  if (!m_anchored || a.GetX1() == a.GetX2() || a.GetY1() == a.GetY2()) return false;
  const CGUICompositeObject* parent = GetParent();
  const eC_Value W = parent ? parent->GetWidth() : 0;
  const eC_Value H = parent ? parent->GetHeight() : 0;
  const eC_Value w = GetWidth(), h = GetHeight();
  // Beside the anchor the tops are lined up if the pop-up then ends above the parent's lower edge,
  // else the bottoms, else it goes to the parent edge nearer to the anchor.
  auto vertical = [&]() -> eC_Value {
    if (h + a.GetY1() < H) return a.GetY1();
    if (a.GetY2() - h >= 0) return a.GetY2() - h;
    return (H - a.GetY2() < a.GetY1()) ? H - h : 0;
  };
  if (a.GetX2() + w < W) {
    m_x = a.GetX2();
    m_y = vertical();
  } else if (a.GetX1() - w >= 0) {
    m_x = a.GetX1() - w;
    m_y = vertical();
  } else {
    if (a.GetY2() + h < H)
      m_y = a.GetY2();
    else if (a.GetY1() - h >= 0)
      m_y = a.GetY1() - h;
    else
      return false;
    if (a.GetX1() + w < W)
      m_x = a.GetX1();
    else if (a.GetX2() - w >= 0)
      m_x = a.GetX2() - w;
    else
      m_x = (W - a.GetX2() < a.GetX1()) ? W - w : 0;
  }
  return true;
}

void PopupContainer::StorePosition() {
  if (m_explicitPlacement) return;
  if (GetRelXPos() == m_x && GetRelYPos() == m_y) return;
  if (m_anchored && !m_restored) return;
  if (m_memory) m_memory->Store(m_popupId, GetRelXPos(), GetRelYPos());
}

void PopupContainer::RestorePosition() {
  if (m_anchored) {
    PlaceAtAnchor();
  } else if (m_memory) {
    m_memory->Load(false, m_popupId, m_x, m_y);
  }
  const CGUICompositeObject* parent = GetParent();
  const eC_Value W = parent ? parent->GetWidth() : 0;
  const eC_Value H = parent ? parent->GetHeight() : 0;
  if ((m_x < 0 && m_x + GetWidth() > W) || (m_y < 0 && m_y + GetHeight() > H)) Align(DefaultAlignment());
  // Storing here also brings a position read from the configuration into the run's map, so Has is
  // true for this id from now on.
  if (m_memory) m_memory->Store(m_popupId, m_x, m_y);
  SetRelXYPos(m_x, m_y);
}

void PopupContainer::Place(bool fixed, bool explicitPlacement, uint8_t alignment) {
  m_explicitPlacement = explicitPlacement;
  m_movable = !fixed;
  // A position left in an earlier run counts as known as well, so that it
  // survives a restart through the configuration.
  const bool known = m_memory && (m_memory->Has(m_popupId) || m_memory->HasStored(m_popupId));
  m_restored = false;
  // Must be set before Align, because PlaceAtAnchor refuses while m_anchored is false. A known
  // position switches the anchor off, so that RestorePosition loads the remembered place instead.
  if (alignment == kAtAnchor) m_anchored = !known || explicitPlacement;
  if (explicitPlacement) {
    Align(alignment);
  } else {
    m_restored = true;
    if (known)
      RestorePosition();
    else if (GetKind() == kKindCentred)
      Align(alignment != kAtAnchor ? kCentre : kAtAnchor);
    else
      Align(alignment);
  }
  SetRelXYPos(m_x, m_y);
}

eC_Bool PopupContainer::DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value&, const eC_Value&) {
  if (!IsMovable()) return false;
  SetRelXYPos(GetRelXPos() + dx, GetRelYPos() + dy);
  InvalidateArea();
  return true;
}

FilePopup::FilePopup(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                     const CGUIRect& rect, uint16_t screenNumber)
    : PopupContainer(parent, environment, host, rect, screenNumber, kKindFilePopup, false) {
  SetMovable(false);
  SetDisabled(false);
}

void FilePopup::OnOpened() {
  // Runs from the last child to the first until one takes the focus. Testing before decrementing
  // keeps the unsigned index from wrapping when there are no children.
  for (unsigned i = GetNumberOfChildren(); i-- > 0;) {
    CGUIObject* child = GetChild(i);
    if (child && child->IsFocussable() && child->RequestFocus()) break;
  }
}

void FilePopup::EndPopup(bool, bool) { StorePosition(); }

}  // namespace Controls
}  // namespace KPN
