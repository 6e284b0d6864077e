/*
 * Draws one kit object into a texture the size of the screen and copies its visible rectangle into
 * memory. Render() checks the preconditions, passes this object to the render command, reads the
 * pixels back and deletes the texture.
 */
#include "render/OffscreenKitObject.h"

#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGfxWrapGL.h"

#include <algorithm>

namespace Rnd {

// Without a graphics wrapper the size is 0, which makes Render() give up early.
uint32_t OffscreenKitObject::WidthPixels() const {
  const CGfxWrap* gfx = CGfxWrap::Instance();
  return gfx ? gfx->GetPhysicalScreenWidth() : 0;
}

uint32_t OffscreenKitObject::HeightPixels() const {
  const CGfxWrap* gfx = CGfxWrap::Instance();
  return gfx ? gfx->GetPhysicalScreenHeight() : 0;
}

// The arguments are ignored: the frame is set up with the paper colour given at construction.
void OffscreenKitObject::RenderToBitmap(uint32_t, uint32_t, uint32_t) {
  CGfxWrapGL* gfx = dynamic_cast<CGfxWrapGL*>(CGfxWrap::Instance());
  CGUI* gui = CGUI::Instance();
  if (!gfx || !gui) return;
  // The page is printed on paper: where it leaves its background open the
  // paper shows, not the black of an empty buffer.
  gfx->SetUpFrame(m_paper);
  gui->DrawDetached(&m_object);
}

bool OffscreenKitObject::Render(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) {
  width = height = 0;
  const int32_t screenWidth = static_cast<int32_t>(WidthPixels());
  const int32_t screenHeight = static_cast<int32_t>(HeightPixels());
  // RenderToBitmap() returns silently without these two objects and cannot report it, so they are
  // tested before any command is issued.
  if (!CGUI::Instance() || !dynamic_cast<CGfxWrapGL*>(CGfxWrap::Instance()) || screenWidth <= 0 || screenHeight <= 0)
    return false;
  const CGUIRect r = m_object.GetAbsRect();
  // Clips to the screen: an object from x = -20 to 300 on a screen 800 wide gives left 0, right
  // 300 and a width of 300.
  const int32_t left = std::max(0, eC_ToInt(r.GetX1())), top = std::max(0, eC_ToInt(r.GetY1()));
  const int32_t right = std::min(screenWidth, eC_ToInt(r.GetX2()));
  const int32_t bottom = std::min(screenHeight, eC_ToInt(r.GetY2()));
  if (right <= left || bottom <= top) return false;

  uint32_t texture = 0;
  RenderToMemoryCommand render(*this, &texture);
  render.Do();
  if (!render.Wait()) return false;
  std::vector<uint8_t> pixels(static_cast<std::size_t>(right - left) * (bottom - top) * 4);
  // The target's rows count from its bottom, the screen's from its top.
  ReadTextureCommand read(left, screenHeight - bottom, right - left, bottom - top, pixels.data(), texture);
  read.Do();
  // Issued before the result of the read is looked at, so that a failed read does not leave the
  // texture behind.
  DeleteTextureCommand release(texture);
  release.Do();
  if (!read.Wait()) return false;
  width = static_cast<uint32_t>(right - left);
  height = static_cast<uint32_t>(bottom - top);
  // Reached only on success; after a failure both sizes are 0 and the caller's vector keeps its
  // old content.
  rgba.swap(pixels);
  return true;
}

}  // namespace Rnd
