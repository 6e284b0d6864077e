// Drawing with OpenGL ES 1.1 (fixed pipeline) into the current context:
// solid shapes from vertex arrays, images and glyphs as textures, the clip
// rectangle as scissor box. Every frame redraws the whole screen.
#pragma once

#include "platform/guikit/CGfxWrap.h"

#include <map>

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
    bool LoadImg(ImageResource_t id, const CGUIImageData& image) override;
    void UnloadImg(ImageResource_t id) override;
    void BlitImg(ImageResource_t id, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                 const eC_Value& height, unsigned char alpha) override;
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
    // Forgets the glyph textures (their keys are reused after a font unload).
    void DropGlyphTextures();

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
    CGUIRect FrameArea(const CGUIRect&) override;
    void StartFrame(const CGUIRect& area) override;
    void EndFrame() override;
    // Hands over what the layer above holds back (before any GL call).
    static void FlushDeferred();
    // Reads the drawn frame (before the buffer swap) when capturing.
    void CaptureFrame();

private:
    struct Texture {
        unsigned name = 0;
        int width = 0, height = 0;       // image size
        int texWidth = 0, texHeight = 0; // power-of-two texture size
    };
    void SetColor(GUIColor_t color);
    void DrawQuad(float x1, float y1, float x2, float y2);
    void DrawTexture(const Texture& t, float x1, float y1, float x2, float y2);
    // Texture coordinates of the image part (sx, sy, sw, sh).
    void DrawTexturePart(const Texture& t, float u1, float v1, float u2, float v2, float x1, float y1, float x2,
                         float y2);

    std::map<ImageResource_t, Texture> m_textures;
    std::map<uintptr_t, Texture> m_glyphs;
    bool m_capture = false;
    GUIColor_t m_clearColor = 0xFF000000;
    CGUIImageData m_captured;
};
