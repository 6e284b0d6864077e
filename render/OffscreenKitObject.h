// A kit object kept out of the GUI tree (a report page) drawn off-screen:
// the render-to-texture command draws it through the kit as a frame of the
// screen would, into a target of the screen's size with the object at its
// place, and its rectangle is read back. GUI thread only.
#pragma once

#include "render/GLReadCommand.h"

#include <cstdint>
#include <vector>

class CGUIObject;

namespace Rnd {

class OffscreenKitObject : public OffscreenRenderableAbs {
 public:
  // paper: the colour where the object leaves its background open.
  OffscreenKitObject(CGUIObject& object, uint32_t paper) : m_object(object), m_paper(paper) {}

  // The target is as large as the screen, so that the frame's viewport,
  // projection and clip boxes hold unchanged.
  uint32_t WidthPixels() const override;
  uint32_t HeightPixels() const override;
  void BeginOffscreen() override {}
  void RenderToBitmap(uint32_t textureWidth, uint32_t textureHeight, uint32_t background) override;
  void EndOffscreen() override {}

  // Renders the object and reads the part of its rectangle that lies on
  // the screen as RGBA rows, the bottom row first. False (nothing read)
  // without framebuffer objects, without a kit root or when no part of
  // the object lies on the screen.
  bool Render(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba);

 private:
  CGUIObject& m_object;
  uint32_t m_paper;
};

}  // namespace Rnd
