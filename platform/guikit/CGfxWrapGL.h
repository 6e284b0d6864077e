// Drawing with OpenGL ES 1.1 (fixed pipeline) into the current context:
// solid shapes from vertex arrays, images as textures, glyphs from atlas
// pages, the clip rectangle as scissor box. A frame redraws the whole
// screen, or only what changed where the buffer keeps the last frame.
#pragma once

#include "platform/guikit/CGfxWrap.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CGfxWrapGL : public CGfxWrap {
 public:
  CGfxWrapGL(unsigned width, unsigned height, bool processWide = true);
  ~CGfxWrapGL() override;

  void SetCliprect(const CGUIRect& clip) override;
  void FilledRect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2) override;
  void Rect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
            const eC_Value& thickness) override;
  void Line(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
            const eC_Value& width) override;
  void FilledEllipse(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2) override;
  void DrawAlphaMask(int x, int y, int width, int height, const uint8_t* alpha, uintptr_t cacheKey) override;
  // The masks of a run go to the driver as one draw per atlas page they
  // are on (most runs: one).
  void DrawAlphaMasks(const AlphaMask* masks, std::size_t count) override;
  bool LoadImg(ImageResource_t id, const CGUIImageData& image) override;
  void UnloadImg(ImageResource_t id) override;
  void BlitImg(ImageResource_t id, const eC_Value& x, const eC_Value& y, const eC_Value& width, const eC_Value& height,
               unsigned char alpha) override;
  void BlitImgPart(ImageResource_t id, int sx, int sy, int sw, int sh, const eC_Value& x, const eC_Value& y,
                   const eC_Value& width, const eC_Value& height, unsigned char alpha) override;
  bool ReadFrame(CGUIImageData& out) override;

  // The colour every frame starts with (opaque black unless set).
  void SetClearColor(GUIColor_t color) { m_clearColor = color; }
  GUIColor_t GetClearColor() const { return m_clearColor; }
  // Keeps a copy of each frame for ReadFrame (screenshots).
  void SetCaptureFrames(bool on) { m_capture = on; }
  // The GL state a frame draws with, in the screen's size, and the bound
  // target cleared to the colour: the start of every frame of the screen
  // and of a page drawn off-screen.
  void SetUpFrame(GUIColor_t clearColor);
  // The same for a frame of that area alone (the clip rectangle set to it).
  void SetUpFrame(GUIColor_t clearColor, const CGUIRect* area);
  // Forgets the glyph textures (their keys are reused after a font unload).
  void DropGlyphTextures();
  // The bytes the glyph pages may take together (their copies in memory
  // and their textures alike); the least recently drawn pages make room.
  void SetGlyphPageLimit(std::size_t bytes) { m_glyphPageLimit = bytes; }
  // The texture names of the glyph pages now, oldest page first.
  std::vector<unsigned> GetGlyphPageTextures() const;

  // A layer above may hold back its own GL draws during a frame, to hand
  // them over in fewer calls. It is told when a frame starts and ends, and
  // asked to hand over what it holds before every GL call of the kit.
  struct DeferredDrawing {
    void (*flush)() = nullptr;
    void (*frameStarted)() = nullptr;
    void (*frameEnded)() = nullptr;
  };
  static void SetDeferredDrawing(const DeferredDrawing& hooks);

 protected:
  CGUIRect FrameArea(const CGUIRect& invalid) override;
  // Whether the buffer a frame draws into still holds the last frame.
  virtual bool KeepsLastFrame() const { return false; }
  void StartFrame(const CGUIRect& area) override;
  void EndFrame() override;
  // Hands over what the layer above holds back (before any GL call).
  static void FlushDeferred();
  // Reads the drawn frame (before the buffer swap) when capturing.
  void CaptureFrame();

 private:
  struct Texture {
    unsigned name = 0;
    int width = 0, height = 0;        // image size
    int texWidth = 0, texHeight = 0;  // power-of-two texture size
  };
  void SetColor(GUIColor_t color);
  void DrawQuad(float x1, float y1, float x2, float y2);
  // Draws count vertices (x, y floats) of an untextured shape in mode, in
  // the current colour given once per vertex: the state the renderer's
  // batched shapes are drawn with, so that both take one compiled program
  // of a software rasterizer, not one each.
  void DrawSolid(unsigned mode, const float* vertices, int count);
  void DrawTexture(const Texture& t, float x1, float y1, float x2, float y2);
  // Texture coordinates of the image part (sx, sy, sw, sh).
  void DrawTexturePart(const Texture& t, float u1, float v1, float u2, float v2, float x1, float y1, float x2,
                       float y2);

  // Glyphs are packed in rows (shelves) on pages with a transparent texel
  // between them. The driver draws a frame after the calls that queued it,
  // so a texture is never changed once a queued draw may read it (that
  // would make the driver finish the frame first): glyphs added to a page
  // after a draw from it go up under a new texture name, the old one
  // deleted (the driver keeps it while queued draws need it).
  struct GlyphPage {
    unsigned name = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> texels;  // the page's copy in memory
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    int usedRows = 0;     // rows glyphs (and their gutter) are on
    int changedFrom = 0;  // first row the texture lacks (usedRows or more: none)
    int textureRows = 0;  // the texture's height
    bool drawn = false;   // a draw read the texture since it went up
    unsigned long long lastRun = 0;
    std::vector<uintptr_t> keys;  // the glyphs on it
    std::size_t Bytes() const { return static_cast<std::size_t>(width) * height; }
  };
  struct GlyphSlot {
    GlyphPage* page;
    int x, y, width, height;
  };
  // A glyph of the run being drawn: on the screen, on its page, and the
  // draw it goes in.
  struct RunGlyph {
    GlyphPage* page;
    int x, y, width, height;
    int u, v;
    std::size_t group;
  };
  const GlyphSlot* PlaceGlyph(const AlphaMask& mask);
  static bool TakeShelfSpace(GlyphPage& page, int width, int height, int& x, int& y);
  GlyphPage& NewGlyphPage(int width, int height);
  // Makes room for a page of that many bytes within the limit.
  void MakeGlyphRoom(std::size_t bytes);
  void UploadGlyphPage(GlyphPage& page);
  void AddToRun(RunGlyph glyph);
  void DrawGlyphRun();

  std::map<ImageResource_t, Texture> m_textures;
  std::vector<std::unique_ptr<GlyphPage>> m_glyphPages;  // oldest first
  GlyphPage* m_openGlyphPage = nullptr;                  // where new glyphs go
  std::unordered_map<uintptr_t, GlyphSlot> m_glyphSlots;
  std::size_t m_glyphPageBytes = 0;
  std::size_t m_glyphPageLimit = 8u << 20;
  unsigned long long m_glyphRuns = 0;
  std::vector<RunGlyph> m_runGlyphs;
  std::vector<GlyphPage*> m_runGroups;  // the page of each draw of the run
  std::vector<float> m_runVertices, m_runTexCoords;
  std::vector<uint8_t> m_solidColours;  // the current colour once per vertex
  bool m_capture = false;
  // The size of the last frame drawn whole (0 x 0 for none): a frame of
  // another size draws everything.
  unsigned m_wholeWidth = 0, m_wholeHeight = 0;
  GUIColor_t m_clearColor = 0xFF000000;
  CGUIImageData m_captured;
};
