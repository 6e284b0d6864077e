// The GL wrapper's glyph pages: glyphs drawn as runs from shared textures,
// pages that grow between the frames that draw from them, pages that are
// given up for new glyphs, and glyphs that stay when the textures go.
#include "PixelFixture.h"

#include "platform/guikit/CGfxWrapGL.h"

#include <GLES/gl.h>

#include <algorithm>
#include <map>
#include <vector>

using RndTest::PixelTest;

namespace {

// A glyph stand-in: its size and coverage are its id's, no two alike.
struct Mask {
  int width, height;
  std::vector<uint8_t> alpha;
};

Mask MakeMask(int id, int width, int height) {
  Mask m{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      m.alpha[static_cast<size_t>(row) * width + col] = static_cast<uint8_t>(1 + (id * 37 + col * 11 + row * 29) % 254);
  return m;
}

// Where a glyph goes in a frame: its id and top left.
struct Placed {
  int id, x, y;
};

class GlyphAtlasTest : public PixelTest {
 protected:
  const Mask& Get(int id, int width, int height) {
    auto it = m_masks.find(id);
    if (it == m_masks.end()) it = m_masks.emplace(id, MakeMask(id, width, height)).first;
    return it->second;
  }

  // Each run is one text: its glyphs in white, in one call.
  void Frame(CGfxWrapGL& kit, const std::vector<std::vector<Placed>>& runs) {
    kit.InvalidateRect(F(0), F(0), F(W), F(H));
    kit.Refresh([&](const CGUIRect&) {
      kit.SetForegroundColor(0xFFFFFFFF);
      for (const auto& run : runs) {
        std::vector<CGfxWrap::AlphaMask> glyphs;
        for (const Placed& p : run) {
          const Mask& m = m_masks.at(p.id);
          CGfxWrap::AlphaMask g;
          g.x = p.x;
          g.y = p.y;
          g.width = m.width;
          g.height = m.height;
          g.alpha = m.alpha.data();
          g.cacheKey = static_cast<uintptr_t>(p.id) + 1;
          glyphs.push_back(g);
        }
        kit.DrawAlphaMasks(glyphs.data(), glyphs.size());
      }
    });
    m_ctx.Read();
  }

  // The frame holds exactly the glyphs (each pixel's red its coverage, as
  // white over black), nothing around them; the pixels that differ.
  int Wrong(const std::vector<std::vector<Placed>>& runs) {
    std::vector<int> expected(static_cast<size_t>(W) * H, 0);
    for (const auto& run : runs)
      for (const Placed& p : run) {
        const Mask& m = m_masks.at(p.id);
        for (int row = 0; row < m.height; ++row)
          for (int col = 0; col < m.width; ++col) {
            const int x = p.x + col, y = p.y + row;
            if (x >= 0 && x < W && y >= 0 && y < H)
              expected[static_cast<size_t>(y) * W + x] = m.alpha[static_cast<size_t>(row) * m.width + col];
          }
      }
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const RndTest::Rgba c = m_ctx.At(x, y);
        const int e = expected[static_cast<size_t>(y) * W + x];
        if (c.r != e || c.g != e || c.b != e) ++wrong;
      }
    return wrong;
  }

  // One run of glyphs first, first + count - 1 in cells of a grid from
  // row top down.
  std::vector<Placed> Grid(int first, int count, int width, int height, int top = 1) {
    std::vector<Placed> run;
    const int perRow = W / (width + 2);
    for (int i = 0; i < count; ++i) {
      Get(first + i, width, height);
      run.push_back({first + i, 1 + (i % perRow) * (width + 2), top + (i / perRow) * (height + 2)});
    }
    return run;
  }

  static bool Named(unsigned name) { return glIsTexture(name) == GL_TRUE; }

  std::map<int, Mask> m_masks;
};

}  // namespace

TEST_F(GlyphAtlasTest, GlyphsAddedToAPageAfterItWasDrawnFromShowInTheSameAndNextFrames) {
  CGfxWrapGL kit(W, H);
  const std::vector<Placed> first = Grid(0, 5, 12, 16);
  Frame(kit, {first});
  EXPECT_EQ(0, Wrong({first}));
  ASSERT_EQ(1u, kit.GetGlyphPageTextures().size());
  const unsigned drawnFrom = kit.GetGlyphPageTextures()[0];

  // In one frame: the page drawn from, then glyphs added to it and drawn
  // with the old ones, then more again.
  const std::vector<Placed> more = Grid(0, 10, 12, 16, 40);
  const std::vector<Placed> again = {{20, 150, 100}, {0, 170, 100}};
  Get(20, 12, 16);
  Frame(kit, {first, more, again});
  EXPECT_EQ(0, Wrong({first, more, again}));
  ASSERT_EQ(1u, kit.GetGlyphPageTextures().size());
  EXPECT_NE(drawnFrom, kit.GetGlyphPageTextures()[0]);
  EXPECT_FALSE(Named(drawnFrom));

  // The next frame has them all and adds nothing to the page.
  const unsigned grown = kit.GetGlyphPageTextures()[0];
  Frame(kit, {more, again});
  EXPECT_EQ(0, Wrong({more, again}));
  EXPECT_EQ(grown, kit.GetGlyphPageTextures()[0]);
}

TEST_F(GlyphAtlasTest, GlyphsOfManySizesOverSeveralPages) {
  CGfxWrapGL kit(W, H);
  // Sizes from small to the largest that shares a page, and larger ones
  // that have a page each; 3,000 glyphs of 10 x 20 or so fill pages.
  struct Case {
    int width, height, count;
  };
  const Case cases[] = {{3, 5, 400},   {10, 20, 3000}, {31, 17, 300}, {128, 40, 20},
                        {40, 128, 20}, {150, 60, 2},   {60, 140, 2}};
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const int perFrame = std::max(1, (W / (c.width + 2)) * (H / (c.height + 2)));
    std::vector<std::vector<Placed>> frames;
    for (int done = 0; done < c.count; done += perFrame) {
      frames.push_back(Grid(id, std::min(perFrame, c.count - done), c.width, c.height));
      id += static_cast<int>(frames.back().size());
      Frame(kit, {frames.back()});
      ASSERT_EQ(0, Wrong({frames.back()}));
    }
    // Every one drawn again from where it went, the first ones last.
    std::reverse(frames.begin(), frames.end());
    for (const auto& f : frames) {
      Frame(kit, {f});
      ASSERT_EQ(0, Wrong({f}));
    }
  }
  EXPECT_GE(kit.GetGlyphPageTextures().size(), 3u + 4u);
}

TEST_F(GlyphAtlasTest, PagesGivenUpForNewGlyphsAreRefilledAndDrawRight) {
  CGfxWrapGL kit(W, H);
  // Room for two pages: 20 x 20 glyphs, 576 to a page.
  kit.SetGlyphPageLimit(2 * 512 * 512);
  const int perFrame = (W / 22) * (H / 22);
  std::vector<std::vector<Placed>> frames;
  for (int id = 0; id < 4 * 576; id += perFrame) {
    frames.push_back(Grid(id, perFrame, 20, 20));
    Frame(kit, {frames.back()});
    ASSERT_EQ(0, Wrong({frames.back()}));
    ASSERT_LE(kit.GetGlyphPageTextures().size(), 2u);
  }
  // The first glyphs' page has gone: they come back on a page refilled.
  Frame(kit, {frames.front()});
  EXPECT_EQ(0, Wrong({frames.front()}));

  // One text with more glyphs than two pages hold: drawn whole all the
  // same, the pages given up while the text is drawn.
  std::vector<Placed> m_long;
  for (int i = 0; i < 3 * 576; ++i) {
    Get(10000 + i, 20, 20);
    m_long.push_back({10000 + i, -1000, -1000});
  }
  const std::vector<Placed> visible = Grid(10000 + 3 * 576 - perFrame, perFrame, 20, 20);
  m_long.insert(m_long.end(), visible.begin(), visible.end());
  Frame(kit, {m_long});
  EXPECT_EQ(0, Wrong({visible}));
  EXPECT_LE(kit.GetGlyphPageTextures().size(), 2u);
}

TEST_F(GlyphAtlasTest, DroppingTheGlyphTexturesFreesThemAndGlyphsComeBack) {
  CGfxWrapGL kit(W, H);
  const std::vector<Placed> small = Grid(0, 30, 14, 18);
  const std::vector<Placed> large = {{100, 10, 60}};
  Get(100, 150, 70);
  Frame(kit, {small, large});
  const std::vector<unsigned> names = kit.GetGlyphPageTextures();
  ASSERT_EQ(2u, names.size());
  for (unsigned name : names) EXPECT_TRUE(Named(name));

  kit.DropGlyphTextures();
  EXPECT_TRUE(kit.GetGlyphPageTextures().empty());
  for (unsigned name : names) EXPECT_FALSE(Named(name));

  Frame(kit, {small, large});
  EXPECT_EQ(0, Wrong({small, large}));
  EXPECT_EQ(2u, kit.GetGlyphPageTextures().size());
}
