// The pixel-test fixture of controls: the renderer's off-screen context,
// the kit's GL wrapper in which controls draw as the runtime draws them
// (each clipped to its own rectangle), and a value store emptied after each
// test. Frames of failed tests are kept as PNG (the path is printed).
#pragma once

#include "tests/render/PixelFixture.h"

#include "controls/foundation/BackgroundLayer.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGfxWrapGL.h"
#include "tags/store/ValueManager.h"

#include <memory>
#include <string>
#include <vector>

class ControlPixelTest : public RndTest::PixelTest {
 protected:
  void TearDown() override {
    m_kit.reset();
    RndTest::PixelTest::TearDown();
    ValueManager::Destroy();
  }

  // The pixel as "r,g,b,a", for failure messages.
  std::string At(int x, int y) {
    const RndTest::Rgba c = m_ctx.At(x, y);
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
  }

  // The kit's GL wrapper, made on first use and kept for the test (fonts
  // and images load into it).
  CGfxWrapGL& Kit() {
    if (!m_kit) m_kit.reset(new CGfxWrapGL(W, H));
    return *m_kit;
  }

  // Draws the objects inside one frame of the kit, each clipped to its
  // rectangle (the kit clips to what it redraws), then reads the frame.
  void Draw(const std::vector<CGUIObject*>& objects) {
    CGfxWrapGL& kit = Kit();
    kit.InvalidateRect(Rnd::PixelRect(0, 0, W, H));
    kit.Refresh([&](const CGUIRect&) {
      for (CGUIObject* o : objects) {
        KPN::Controls::ClipGuard clip(o->GetAbsRect());
        o->DoDraw();
      }
    });
    m_ctx.Read();
  }

  // Every child of a screen, in the screen's order.
  void DrawChildren(const CGUICompositeObject& screen) {
    std::vector<CGUIObject*> children;
    for (unsigned i = 0; i < screen.GetNumberOfChildren(); ++i) children.push_back(screen.GetChild(i));
    Draw(children);
  }

 private:
  std::unique_ptr<CGfxWrapGL> m_kit;
};
