#include "controls/images/ImageControl.h"

#include <cstdlib>

#include "controls/foundation/AnimationLayer.h"
#include "controls/foundation/ImageLayer.h"
#include "controls/foundation/ImageServices.h"
#include "device/FileUtilities.h"
#include "platform/guikit/CGUITimer.h"
#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "project/values/StringValue.h"
#include "project/values/ValueText.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileFunctions.h"

namespace KPN {
namespace Controls {

namespace {
const eC_Value kOne = 0x10000;
const eC_Value kFlickDecay = 62259;  // 0.95
const uint32_t kFlickPeriodMs = 20;

eC_Value Mul(eC_Value a, eC_Value b) { return static_cast<eC_Value>((int64_t(a) * b) >> 16); }
}  // namespace

std::string ProjectImageState::GetImageFilePath(uint32_t objectIndex) {
  std::string path;
  return m_environment.GetTemporaryImageName(path, objectIndex);
}

uint32_t ProjectImageState::GetImageId(uint32_t objectIndex) { return m_environment.GetImageState(objectIndex); }

void ProjectImageState::SetImageId(uint32_t objectIndex, uint32_t imageId) {
  m_environment.StoreImageState(objectIndex, imageId);
}

ImageControl::ImageControl(ScreenContainerAbs* owner, const uint8_t* header, uint32_t itemWord, ImageStateAbs* state)
    : ScreenControl(nullptr, owner, header, (itemWord & 1) != 0, false, false), m_environment(state) {
  SetTypeId(kTypeId);
  SetIndex(static_cast<int32_t>(DeSer::U32At(header, kIndexOffset)));
  if (m_environment) m_imagePath = m_environment->GetImageFilePath(static_cast<uint32_t>(GetIndex()));
  if (!IsOperable()) SetHitTestable(false);
  Touch::GestureManager::Instance().Register(this);
}

ImageControl::~ImageControl() {
  if (m_fileName) UnsubscribeTag(m_fileName.get());
  Touch::GestureManager::Instance().Unregister(this);
  StopAnimation();
  if (m_picture) m_picture->ReleaseResources();
}

void ImageControl::MakePictureLayer(const FrameProperties& properties) {
  if (properties.bytes[ImageLayer::kKindBits] & 1) {
    m_picture.reset(new AnimationLayer(this, nullptr, properties, 0));
  } else {
    auto* layer = new ImageLayer(this, nullptr, properties, 0);
    m_projectImageId = layer->GetImageId();
    // The picture shows the part the pan and zoom chose.
    layer->SetSourcePartDrawing(true);
    m_picture.reset(layer);
  }
  if (auto* image = dynamic_cast<ImageLayer*>(m_picture.get())) image->SetOperable(IsOperable());
}

bool ImageControl::LoadImageFile(const std::string& path) {
  auto* layer = dynamic_cast<ImageLayer*>(m_picture.get());
  if (!layer || path.empty()) return false;
  layer->SetCheckBeforeLoad(true);
  if (!layer->CheckImageMemory(path)) {
    if (GetKitObject()) GetKitObject()->InvalidateArea();
    return false;
  }
  if (!m_registered && m_registeredId == 0)
    m_registeredId = ImageServicesAbs::Instance().RegisterImageFile(m_imagePath);
  if (m_imagePath.empty() || !Utility::CopyFileReplacing(path, m_imagePath)) {
    SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
    return false;
  }
  layer->SetImage(m_registeredId, true);
  m_registered = true;
  return true;
}

bool ImageControl::LoadChosenFile(const std::string& name) {
  // A chosen name stays inside its folder.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
    return false;
  return LoadImageFile(Utility::EnsureTrailingSlash(m_folder) + name);
}

Value* ImageControl::GetFileNameValue() {
  if (m_fileName) {
    UnsubscribeTag(m_fileName.get());
    m_fileName->Set(std::string());
  } else {
    m_fileName.reset(MakeLocalStringValue(255, DataModel::StrEncoding::Utf8).release());
  }
  SubscribeTag(m_fileName.get());
  return m_fileName.get();
}

void ImageControl::OnTagChanged(DataModel::DataAbs* data) {
  // The picture's own tags (an animation's condition) come through here.
  if (m_picture) m_picture->OnTagChanged(data);
  if (m_fileName && Concerns(m_fileName.get(), data)) LoadChosenFile(m_fileName->ToString());
  ScreenControl::OnTagChanged(data);
}

eC_Bool ImageControl::DoDraw() {
  if (!m_picture || IsInvisible()) return false;
  return m_picture->Draw();
}

eC_Bool ImageControl::DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value&, const eC_Value&) {
  if (!IsOperable() || m_pinching || !m_picture || (dx == 0 && dy == 0)) return false;
  const int px = eC_ToInt(dx), py = eC_ToInt(dy);
  const uint32_t directions = (px > 0 ? 2u : 1u) | (py > 0 ? 8u : 4u);
  const bool moved = m_picture->Pan(directions, eC_FromInt(std::abs(px)), eC_FromInt(std::abs(py)));
  if (moved) InvalidateArea();
  return moved;
}

eC_Bool ImageControl::DoDoubleClick(const eC_Value& x, const eC_Value& y) {
  if (!IsOperable() || !m_picture) return false;
  if (m_picture->IsPannable())
    m_picture->StartZoomOut(x, y);
  else
    m_picture->StartZoomIn(x, y);
  InvalidateArea();
  return true;
}

eC_Bool ImageControl::DoButtonDown(const eC_Value&, const eC_Value&) {
  StopAnimation();
  if (auto* image = dynamic_cast<ImageLayer*>(m_picture.get())) image->StopZoomAnimation();
  return IsOperable();
}

eC_Bool ImageControl::DoScale(const eC_Value& x, const eC_Value& y, const eC_Value& factor) {
  if (!m_picture) return false;
  if (m_picture->Zoom(x, y, factor)) InvalidateArea();
  return IsOperable();
}

void ImageControl::Zoom(const eC_Value& x, const eC_Value& y, const eC_Value& factor) {
  if (!IsOperable() || !m_picture) return;
  m_pinching = true;
  m_picture->Zoom(x, y, factor);
  InvalidateArea();
}

void ImageControl::Flick(uint8_t direction, const eC_Value& speed) {
  if (!IsOperable()) return;
  m_flickDirection = direction;
  m_flickSpeed = speed / 7;
  StartAnimation(kFlickPeriodMs);
}

void ImageControl::DoAnimate(const eC_Value&) {
  const eC_Value step = m_flickSpeed / 5;
  eC_Value dx = 0, dy = 0;
  switch (m_flickDirection) {
    case FlickUp: dy = -step; break;
    case FlickDown: dy = step; break;
    case FlickLeft: dx = -step; break;
    case FlickRight: dx = step; break;
    default: break;
  }
  m_flickSpeed = Mul(m_flickSpeed, kFlickDecay);
  const bool moved = DoDrag(dx, dy, 0, 0);
  if (!moved || m_flickSpeed < kOne) StopAnimation();
}

void ImageControl::OnScreenActivated() {
  const uint32_t index = static_cast<uint32_t>(GetIndex());
  const uint32_t remembered = (m_rememberImage && m_environment) ? m_environment->GetImageId(index) : 0;
  if (remembered != 0 && m_picture) {
    m_registeredId = remembered;
    m_picture->SetImage(remembered, true);
    m_registered = true;
  }
  ScreenControl::OnScreenActivated();
}

void ImageControl::OnScreenLeft() {
  const uint32_t index = static_cast<uint32_t>(GetIndex());
  if (m_rememberImage && m_environment) {
    if (m_registered) m_environment->SetImageId(index, m_registeredId);
  } else if (m_registered && m_picture) {
    m_picture->SetImage(m_projectImageId, false);
  }
  if (m_picture) m_picture->ReleaseResources();
  ScreenControl::OnScreenLeft();
}

void ImageControl::OnGeometryChanged() {
  if (m_picture) m_picture->GeometryChanged();
}

}  // namespace Controls
}  // namespace KPN
