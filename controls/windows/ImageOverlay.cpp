#include "controls/windows/ImageOverlay.h"

#include "platform/guikit/CGUI.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

namespace {

eC_Value WholePixels(const eC_Value& value) { return eC_FromInt(static_cast<int>(value >> 16)); }

// The overlay's image: drawn stretched into its rectangle, takes no input
// of its own.
class ImageOverlayButton : public CGUIObject {
 public:
  ImageOverlayButton(CGUICompositeObject* parent, const CGUIRect& rect, ImageResource_t image)
      : CGUIObject(parent, rect.GetX1(), rect.GetY1(), rect.GetWidth(), rect.GetHeight(), 0), m_image(image) {}

  eC_Bool DoDraw() override {
    if (m_image == 0) return false;
    DrawRenderer::BlitImageInRect(m_image, GetAbsRect(), true, 0xFF);
    return true;
  }

 private:
  ImageResource_t m_image;
};

CGUIRect OverlayRect(CGUICompositeObject* parent, const CGUIRect& rect, bool modal) {
  if (parent && modal) return CGUIRect::FromSize(0, 0, parent->GetWidth(), parent->GetHeight());
  return rect;
}

}  // namespace

CGUIRect ImageOverlay::ImageRect(const CGUIRect& given, const eC_Value& parentWidth, const eC_Value& parentHeight) {
  const eC_Value x1 = WholePixels(given.GetX1()), y1 = WholePixels(given.GetY1());
  const eC_Value w = WholePixels(given.GetX2()) - x1, h = WholePixels(given.GetY2()) - y1;
  if (w > 0) {
    const eC_Value side = h > w ? w : h;
    return CGUIRect(x1, y1, x1 + side, y1 + side);
  }
  const int width = static_cast<int>(parentWidth >> 16), height = static_cast<int>(parentHeight >> 16);
  const int side = (width < height ? width : height) / 10;
  return CGUIRect(eC_FromInt((width - side) / 2), eC_FromInt((height - side) / 2), eC_FromInt((width + side) / 2),
                  eC_FromInt((height + side) / 2));
}

ImageOverlay::ImageOverlay(CGUICompositeObject* parent, uint16_t imageNumber, const CGUIRect& rect, bool modal,
                           ImageResource_t image)
    : CGUICompositeObject(parent, OverlayRect(parent, rect, modal).GetX1(), OverlayRect(parent, rect, modal).GetY1(),
                          OverlayRect(parent, rect, modal).GetWidth(), OverlayRect(parent, rect, modal).GetHeight(), 0),
      m_parentComposite(parent),
      m_imageNumber(imageNumber),
      m_modal(modal) {
  if (!parent) return;
  m_button = new ImageOverlayButton(this, ImageRect(rect, parent->GetWidth(), parent->GetHeight()), image);
  if (modal)
    if (CGUI* gui = CGUI::Instance()) gui->PushModal(this);
}

ImageOverlay::~ImageOverlay() {
  if (m_parentComposite && m_button) delete m_button;  // leaves whichever parent holds it
  if (CGUI* gui = CGUI::Instance()) gui->PopModal(this);
}

void ImageOverlay::Show() {
  if (!m_parentComposite || !m_button) return;
  m_parentComposite->RemoveObject(m_button);
  m_parentComposite->AddObject(m_button);
  m_button->InvalidateArea();
}

ImageOverlays::~ImageOverlays() {
  for (auto& entry : m_overlays) delete entry.second.overlay;
}

void ImageOverlays::Show(uint16_t imageNumber, const CGUIRect& rect, bool modal) {
  auto found = m_overlays.find(imageNumber);
  if (found != m_overlays.end()) {
    ++found->second.users;
    found->second.overlay->Show();
    return;
  }
  if (!m_guard) m_guard.reset(new VideoOverlayGuard);
  const ImageResource_t image = m_lookup ? m_lookup(imageNumber) : 0;
  ImageOverlay* overlay = new ImageOverlay(m_parent, imageNumber, rect, modal, image);
  m_overlays[imageNumber] = Entry{1, overlay};
  overlay->Show();
}

void ImageOverlays::Release(uint16_t imageNumber) {
  auto found = m_overlays.find(imageNumber);
  if (found == m_overlays.end()) return;
  if (--found->second.users != 0) return;
  ImageOverlay* overlay = found->second.overlay;
  m_overlays.erase(found);
  delete overlay;
  if (m_overlays.empty()) m_guard.reset();
}

ImageOverlay* ImageOverlays::Find(uint16_t imageNumber) const {
  auto found = m_overlays.find(imageNumber);
  return found == m_overlays.end() ? nullptr : found->second.overlay;
}

uint32_t ImageOverlays::GetUseCount(uint16_t imageNumber) const {
  auto found = m_overlays.find(imageNumber);
  return found == m_overlays.end() ? 0 : found->second.users;
}

}  // namespace Controls
}  // namespace KPN
