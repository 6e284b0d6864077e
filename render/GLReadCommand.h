// Capture commands of the OpenGL ES back-end: read pixels of the current
// framebuffer or of a texture, render a GUI object into a texture, delete
// a texture. They run on the GUI thread; the requester waits with Wait().
#pragma once

#include "render/GuiCommand.h"

#include <GLES/gl.h>
#include <cstdint>

namespace Rnd {

class GLReadCommand : public GuiCommand {
 public:
  GLReadCommand(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t bitsPerPixel, void* destination)
      : m_x(x), m_y(y), m_width(width), m_height(height), m_bitsPerPixel(bitsPerPixel), m_destination(destination) {}

  // Reads the area of the bound framebuffer into the destination in the
  // command's depth; false (destination untouched) for other depths.
  bool ReadPixelsGL();

 protected:
  int32_t m_x, m_y, m_width, m_height;
  uint16_t m_bitsPerPixel;
  void* m_destination;
};

class ReadPixelsCommand : public GLReadCommand {
 public:
  ReadPixelsCommand(int32_t x, int32_t y, int32_t width, int32_t height, void* destination)
      : GLReadCommand(x, y, width, height, 32, destination) {}

 protected:
  bool Run() override { return ReadPixelsGL(); }
};

class ReadTextureCommand : public GLReadCommand {
 public:
  ReadTextureCommand(int32_t x, int32_t y, int32_t width, int32_t height, void* destination, uint32_t texture)
      : GLReadCommand(x, y, width, height, 32, destination), m_texture(texture) {}

 protected:
  bool Run() override;

 private:
  uint32_t m_texture;
};

// What the render-to-texture command needs of a GUI object.
class OffscreenRenderableAbs {
 public:
  virtual ~OffscreenRenderableAbs() = default;
  virtual uint32_t WidthPixels() const = 0;
  virtual uint32_t HeightPixels() const = 0;
  virtual void BeginOffscreen() = 0;
  // Draws the object into the bound target of the given size, on the
  // background colour (packed 0xAARRGGBB).
  virtual void RenderToBitmap(uint32_t textureWidth, uint32_t textureHeight, uint32_t background) = 0;
  virtual void EndOffscreen() = 0;
};

class RenderToMemoryCommand : public GuiCommand {
 public:
  RenderToMemoryCommand(OffscreenRenderableAbs& object, uint32_t* textureOut)
      : m_object(object), m_textureOut(textureOut) {}

 protected:
  bool Run() override;

 private:
  OffscreenRenderableAbs& m_object;
  uint32_t* m_textureOut;
};

class DeleteTextureCommand : public GuiCommand {
 public:
  explicit DeleteTextureCommand(uint32_t texture) : m_texture(texture) {}

 protected:
  bool Run() override;

 private:
  uint32_t m_texture;
};

}  // namespace Rnd
