// The busy image shown over everything while some deferred commands run:
// a transparent composite over the main window (modal: it alone takes
// input) or over a given rectangle, plus one button with a system image
// that is kept on top of the parent's children. ImageOverlays keeps at most
// one overlay per image number and counts its users. GUI thread only.
#pragma once

#include "controls/foundation/VideoOverlayGuard.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "render/ScreenObject.h"
#include "controls/windows/SystemMessageWindows.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/GUITypes.h"

namespace KPN {
namespace Controls {

class ImageOverlay : public SystemMessage::FocusKeeper, public CGUICompositeObject, public ScreenObject {
 public:
  static constexpr uint16_t kTypeId = 9005;

  // image: the kit image of the image number (0: the button stays empty).
  ImageOverlay(CGUICompositeObject* parent, uint16_t imageNumber, const CGUIRect& rect, bool modal,
               ImageResource_t image);
  ~ImageOverlay() override;

  // Puts the image button on top of the parent's children and redraws it.
  void Show();

  // The image button's rectangle in the parent, whole pixels: a square at
  // the given rectangle's top-left corner with its shorter side, or, for a
  // rectangle without width, a square of a tenth of the parent's shorter
  // side centred in the parent.
  static CGUIRect ImageRect(const CGUIRect& given, const eC_Value& parentWidth, const eC_Value& parentHeight);

  CGUIObject* GetButton() const { return m_button; }
  uint16_t GetImageNumber() const { return m_imageNumber; }
  bool IsModal() const { return m_modal; }

  bool GetFlag() const override { return true; }
  uint16_t GetTypeId() const override { return kTypeId; }
  int32_t GetIndex() const override { return -1; }

 private:
  CGUICompositeObject* m_parentComposite;
  CGUIObject* m_button = nullptr;
  uint16_t m_imageNumber;
  bool m_modal;
};

// The overlays of one parent by image number, each with its user count.
class ImageOverlays {
 public:
  using ImageLookup = std::function<ImageResource_t(uint16_t imageNumber)>;

  ImageOverlays(CGUICompositeObject* parent, ImageLookup lookup) : m_parent(parent), m_lookup(std::move(lookup)) {}
  ~ImageOverlays();
  ImageOverlays(const ImageOverlays&) = delete;
  ImageOverlays& operator=(const ImageOverlays&) = delete;

  // The first request of an image number makes its overlay, later ones
  // count up; the overlay is shown either way.
  void Show(uint16_t imageNumber, const CGUIRect& rect, bool modal);
  // The last release of an image number deletes its overlay.
  void Release(uint16_t imageNumber);

  ImageOverlay* Find(uint16_t imageNumber) const;
  uint32_t GetUseCount(uint16_t imageNumber) const;

 private:
  struct Entry {
    uint32_t users;
    ImageOverlay* overlay;
  };
  CGUICompositeObject* m_parent;
  ImageLookup m_lookup;
  std::map<uint16_t, Entry> m_overlays;
  // While an overlay shows, the screen's native media keep out of its way.
  std::unique_ptr<VideoOverlayGuard> m_guard;
};

}  // namespace Controls
}  // namespace KPN
