// The text objects through which list controls draw their row texts: one
// per row drawn in a frame, each laid over the row's rectangle as a kit
// object of its own, made on first use and kept for the next frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/guikit/CGUIRect.h"

namespace KPN {
namespace Controls {

struct VisualProperties;

class RowTextPool {
 public:
  RowTextPool();
  ~RowTextPool();
  // A new frame: the texts are used again from the first.
  void Restart() { m_next = 0; }
  // Draws the text in the style's font and alignment and the colour, placed
  // inside the absolute area.
  void Draw(const CGUIRect& area, const std::string& text, const VisualProperties& style, uint32_t colour);

 private:
  struct Entry;
  std::vector<std::unique_ptr<Entry>> m_entries;
  std::size_t m_next = 0;
};

}  // namespace Controls
}  // namespace KPN
