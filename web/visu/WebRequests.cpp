#include "web/visu/WebRequests.h"
#include "platform/wince/HostFiles.h"

#include "device/GestureManager.h"
#include "platform/guikit/GUIMessages.h"
#include "platform/wince/Message.h"
#include "render/FontTable.h"
#include "render/RunnerGUIImpl.h"
#include "render/ResourcePackageBuiltIn.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "utility/Log.h"
#include "web/links/WsMessage.h"
#include "web/visu/LinkMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace WebInterface {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The process's own look-ups: the kit's image files (or the built-in
// package's entry of that name) and the GUI runner's font table.
bool KitImageBytes(std::uint32_t id, std::vector<std::uint8_t>& bytes) {
  const std::string path = CGUIResourceManager::Instance().GetImagePath(ImageResource_t(id)).ToUTF8();
  if (path.empty()) return false;
  if (WebRequests::ReadImageFile(path, bytes)) return true;
  const ResourcePackage::Range entry = ResourcePackageBuiltIn::Instance().Find(path);
  if (!entry.first || entry.first == entry.second) return false;
  bytes.assign(entry.first, entry.second);
  return true;
}

bool RunnerFontNames(std::uint32_t id, std::string& file, std::string& face) {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  FontTable* fonts = runner ? runner->GetFontTable() : nullptr;
  if (!fonts) return false;
  file = fonts->GetFileName(id);
  face = fonts->GetFaceName(id);
  return !file.empty() || !face.empty();
}

}  // namespace

WebRequests::WebRequests() : m_imageBytes(&KitImageBytes), m_fontNames(&RunnerFontNames) {}

bool WebRequests::ReadImageFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  const wince::HostFileStatus info = wince::StatHostPath(path);
  if (!info.regular || info.size <= 0) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(std::size_t(info.size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
    KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "Failed to load image!\n";
    bytes.clear();
    return false;
  }
  return true;
}

std::unique_ptr<WsMessage> WebRequests::AnswerImage(std::uint32_t id) const {
  std::vector<std::uint8_t> bytes;
  if (!m_imageBytes || !m_imageBytes(id, bytes) || bytes.empty() || bytes.size() > 0x7FFFFFF0u)
    return MakeImageMissing(id);
  std::unique_ptr<WsMessage> m = MakeImageData(id, std::uint32_t(bytes.size()));
  std::memcpy(m->GetData() + 12, bytes.data(), bytes.size());
  return m;
}

std::unique_ptr<WsMessage> WebRequests::AnswerFont(std::uint32_t id) const {
  std::string file, face;
  if (!m_fontNames || !m_fontNames(id, file, face)) {
    file = "Arial.ttf";
    face = "Arial";
  }
  return MakeFontInfo(id, Lower(file), Lower(face));
}

bool PostInput(HWND window, std::uint32_t code, std::uint16_t a, std::uint16_t b) {
  const LPARAM position = LPARAM(std::uint32_t(a) | (std::uint32_t(b) << 16));
  switch (code) {
    case kPointerMove: return PostMessageW(window, WM_MOUSEMOVE, 1, position) != 0;
    case kPointerDown: return PostMessageW(window, WM_LBUTTONDOWN, 0, position) != 0;
    case kPointerUp: return PostMessageW(window, WM_LBUTTONUP, 0, position) != 0;
    case kCharInput: return PostMessageW(window, WM_CHAR, a, 0) != 0;
    case kKeyDown: return PostMessageW(window, WM_KEYDOWN, a, LPARAM((std::uint32_t(b) << 16) + 1)) != 0;
    default: return false;
  }
}

bool PostGesture(HWND window, std::uint16_t x, std::uint16_t y, std::int32_t value1, std::int32_t value2) {
  using guikit::TouchGestureRecord;
  KPN::Touch::GestureManager& gestures = KPN::Touch::GestureManager::Instance();
  TouchGestureRecord& record = gestures.m_gesture;
  if (value1 == TouchGestureRecord::kPinch) {
    record.distance = value2;
  } else if (value1 == TouchGestureRecord::kPan) {
    const int direction = value2 & 0xFFFF;
    record.direction = direction >= int(guikit::kScrollUp) && direction <= int(guikit::kScrollRight) ? direction : 0;
    record.amount = std::int16_t(std::uint16_t(std::uint32_t(value2) >> 16));
  } else {
    return false;
  }
  record.kind = value1;
  record.x = x;
  record.y = y;
  if (gestures.IsGestureActive()) gestures.SetGestureActive(false, nullptr, nullptr);
  const std::int32_t fx = std::int32_t(x) << 16, fy = std::int32_t(y) << 16;
  gestures.SetGestureActive(true, &fx, &fy);
  record.active = true;
  // The scroll views under the fingers move by it, as under the panel's.
  if (record.kind == TouchGestureRecord::kPan)
    if (const int kind = KPN::Touch::GestureManager::SwipeKindOf(record.direction))
      gestures.Swipe(kind, std::int32_t(std::max(1, std::abs(int(record.amount)))) << 16);
  static const UINT message = guikit::RegisterWindowMessage("TouchGestureMessage");
  // The listeners read the record, as the panel's touch layer hands it.
  return PostMessageW(window, message, 0, LPARAM(reinterpret_cast<std::intptr_t>(&record))) != 0;
}

}  // namespace WebInterface
