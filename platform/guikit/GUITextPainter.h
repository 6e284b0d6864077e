// Paints lines of text into a picture in memory with a FreeType face of its
// own: for windows that compose their picture themselves (the splash
// screen), apart from the kit's font wrapper.
#pragma once

#include "platform/guikit/CGUIImageData.h"
#include "platform/guikit/GUITypes.h"

#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace guikit {

class GUITextPainter {
 public:
  // The font file at the given size in pixels; check IsValid.
  GUITextPainter(const std::string& fontFile, unsigned pixelSize);
  ~GUITextPainter();
  GUITextPainter(const GUITextPainter&) = delete;
  GUITextPainter& operator=(const GUITextPainter&) = delete;

  bool IsValid() const { return m_face != nullptr; }
  // Blends the UTF-8 text in the colour into the picture (RGBA, top row
  // first) with the top of its line at (x, y); clipped to the picture.
  void Draw(CGUIImageData& picture, int x, int y, const std::string& text, GUIColor_t color) const;
  // Width of the text in whole pixels.
  int Width(const std::string& text) const;

 private:
  FT_LibraryRec_* m_library = nullptr;
  FT_FaceRec_* m_face = nullptr;
  std::vector<uint8_t> m_data;
};

}  // namespace guikit
