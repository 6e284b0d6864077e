// The answers of a web visualisation process to its browser's image and
// font requests, and the browser's input turned into window messages of
// the process's GUI window as if it had been touched or typed on the panel.
#pragma once

#include "platform/wince/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WebInterface {

class WsMessage;

class WebRequests {
 public:
  // The bytes of the image file of a kit image id; false when there are
  // none.
  typedef std::function<bool(std::uint32_t id, std::vector<std::uint8_t>& bytes)> ImageBytes;
  // The file and face names of a font face id; false for an unknown id.
  typedef std::function<bool(std::uint32_t id, std::string& fileName, std::string& faceName)> FontNames;

  WebRequests();
  void SetImageBytes(const ImageBytes& f) { m_imageBytes = f; }
  void SetFontNames(const FontNames& f) { m_fontNames = f; }

  // ImageData, or ImageMissing when the image has no bytes.
  std::unique_ptr<WsMessage> AnswerImage(std::uint32_t id) const;
  // FontInfo with both names lower-cased; "arial.ttf" and "arial" for an
  // unknown id.
  std::unique_ptr<WsMessage> AnswerFont(std::uint32_t id) const;

  // Reads an image file; nothing for a directory, an empty or unreadable
  // file.
  static bool ReadImageFile(const std::string& path, std::vector<std::uint8_t>& bytes);

 private:
  ImageBytes m_imageBytes;
  FontNames m_fontNames;
};

// Pointer, key and character messages of the browser as window messages.
// Other codes post nothing; false when nothing was posted.
bool PostInput(HWND window, std::uint32_t code, std::uint16_t a, std::uint16_t b);
// A touch gesture of the browser as the panel's touch layer makes it: value
// 1 is its kind, 1 a pinch (value 2: the distance between the two fingers
// in pixels) or 2 a pan (value 2: the scroll direction 1 up, 2 down, 3 left,
// 4 right in its low half, the signed amount in pixels in its high half).
// The gesture manager's record takes it, the scroll views under it take a
// pan, and the window gets the registered "TouchGestureMessage" pointing to
// the record. False (nothing posted) for another kind.
bool PostGesture(HWND window, std::uint16_t x, std::uint16_t y, std::int32_t value1, std::int32_t value2);

}  // namespace WebInterface
