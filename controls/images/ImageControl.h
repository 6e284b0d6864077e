// A picture in a frame (item type `ItemType::Image`): a project image or animation, or an
// image file chosen at run time, which is copied to the control's own file
// and kept across screen changes. An operable image zooms by pinching and
// double clicks, pans by dragging and glides on after a flick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/foundation/FrameProperties.h"
#include "controls/foundation/ScreenControl.h"
#include "device/GestureManager.h"
#include "platform/guikit/CGUIAnimatable.h"

class ProjectAbs;
class Value;

namespace KPN {
namespace Controls {

class ImageLayer;
class Layer;

// Where an image control keeps what outlives its screen: its own image file
// and the image id it showed last, by object index.
class ImageStateAbs {
 public:
  virtual ~ImageStateAbs() = default;
  virtual std::string GetImageFilePath(uint32_t objectIndex) = 0;
  virtual uint32_t GetImageId(uint32_t objectIndex) = 0;
  virtual void SetImageId(uint32_t objectIndex, uint32_t imageId) = 0;
};

// The runtime environment's temporary image files and image state map.
class ProjectImageState : public ImageStateAbs {
 public:
  explicit ProjectImageState(ProjectAbs& environment) : m_environment(environment) {}
  std::string GetImageFilePath(uint32_t objectIndex) override;
  uint32_t GetImageId(uint32_t objectIndex) override;
  void SetImageId(uint32_t objectIndex, uint32_t imageId) override;

 private:
  ProjectAbs& m_environment;
};

class ImageControl : public ScreenControl, public Touch::GestureTargetAbs, public CGUIAnimatable {
 public:
  static constexpr uint16_t kTypeId = 8;
  enum FlickDirection : uint8_t { FlickUp = 1, FlickRight = 2, FlickDown = 3, FlickLeft = 4 };

  // header: the control property record; itemWord: bit 0 of its first byte
  // makes the image operable. state: where the control's own image file
  // and its remembered image live (may be null: nothing is kept).
  ImageControl(ScreenContainerAbs* owner, const uint8_t* header, uint32_t itemWord, ImageStateAbs* state);
  ~ImageControl() override;

  // The finishing step: the picture layer of the frame properties (an
  // animation layer when bit 0 of byte 24 is set).
  void MakePictureLayer(const FrameProperties& properties);
  // Shows an image file: checked against the memory, copied to the
  // control's own file, shown under the control's own image id.
  bool LoadImageFile(const std::string& path);
  // Where the image selection writes the chosen file name (folder first).
  void SetFolder(const std::string& folder) { m_folder = folder; }
  // A chosen file name: loaded from the folder. Names that reach outside
  // it ('/', '\' or "..") are refused.
  bool LoadChosenFile(const std::string& name);
  // The value the image selection writes the chosen file name into (made
  // on the first call, emptied on later ones); its change loads the file.
  Value* GetFileNameValue();

  // Gestures
  void Zoom(const eC_Value& x, const eC_Value& y, const eC_Value& factor);
  void ZoomEnd() { m_pinching = false; }
  void Flick(uint8_t direction, const eC_Value& speed);
  // GestureTargetAbs
  const void* GetGuiObject() const override { return static_cast<const CGUIObject*>(this); }
  void BeginGesture() override {}
  void EndGesture() override { ZoomEnd(); }

  // Kit input and drawing
  eC_Bool DoDraw() override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDoubleClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override {
    (void)x, (void)y;
    return IsOperable();
  }
  eC_Bool DoClick(const eC_Value& x, const eC_Value& y) override {
    (void)x, (void)y;
    return IsOperable();
  }
  eC_Bool DoScale(const eC_Value& x, const eC_Value& y, const eC_Value& factor) override;
  // The flick's step on the kit timer.
  void DoAnimate(const eC_Value& times) override;

  // Control: a shown screen takes the remembered image, a left one keeps it.
  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnScreenActivated() override;
  void OnScreenLeft() override;
  void OnGeometryChanged() override;

  Layer* GetPictureLayer() const { return m_picture.get(); }
  const std::string& GetImageFilePath() const { return m_imagePath; }
  uint32_t GetRegisteredImageId() const { return m_registeredId; }
  bool IsFlicking() const { return IsAnimating(); }
  uint8_t GetFlickDirection() const { return m_flickDirection; }
  eC_Value GetFlickSpeed() const { return m_flickSpeed; }

 private:
  std::unique_ptr<Layer> m_picture;
  std::unique_ptr<Value> m_fileName;
  ImageStateAbs* m_environment;
  std::string m_folder;
  std::string m_imagePath;
  uint32_t m_registeredId = 0;
  uint32_t m_projectImageId = 0;
  uint8_t m_flickDirection = 0;
  eC_Value m_flickSpeed = 0;
  bool m_registered = false;
  bool m_rememberImage = true;
  bool m_pinching = false;
};

}  // namespace Controls
}  // namespace KPN
