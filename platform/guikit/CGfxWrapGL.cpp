#include "platform/guikit/CGfxWrapGL.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

float Px(eC_Value v) { return eC_ToFloat(v); }

CGfxWrapGL::DeferredDrawing& Deferred() {
    static CGfxWrapGL::DeferredDrawing hooks;
    return hooks;
}

} // namespace

void CGfxWrapGL::SetDeferredDrawing(const DeferredDrawing& hooks) { Deferred() = hooks; }

void CGfxWrapGL::FlushDeferred() {
    if (Deferred().flush) Deferred().flush();
}

CGfxWrapGL::CGfxWrapGL(unsigned width, unsigned height, bool processWide)
    : CGfxWrap(width, height, processWide) {}

CGfxWrapGL::~CGfxWrapGL() {
    FlushDeferred();
    for (auto& t : m_textures) glDeleteTextures(1, &t.second.name);
    DropGlyphTextures();
}

void CGfxWrapGL::DropGlyphTextures() {
    FlushDeferred();
    for (auto& page : m_glyphPages) glDeleteTextures(1, &page.texture.name);
    m_glyphPages.clear();
    m_glyphs.clear();
    m_looseGlyphs.clear();
}

CGUIRect CGfxWrapGL::FrameArea(const CGUIRect&) {
    return CGUIRect(0, 0, eC_FromInt(static_cast<int>(m_width)), eC_FromInt(static_cast<int>(m_height)));
}

void CGfxWrapGL::StartFrame(const CGUIRect&) {
    SetUpFrame(m_clearColor);
    MoveLooseGlyphs();
    if (Deferred().frameStarted) Deferred().frameStarted();
}

void CGfxWrapGL::EndFrame() {
    if (Deferred().frameEnded) Deferred().frameEnded();
}

void CGfxWrapGL::SetUpFrame(GUIColor_t clearColor) {
    FlushDeferred();
    glViewport(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0.0f, static_cast<float>(m_width), static_cast<float>(m_height), 0.0f, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(static_cast<float>((clearColor >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((clearColor >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(clearColor & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
}

void CGfxWrapGL::SetCliprect(const CGUIRect& clip) {
    FlushDeferred();
    CGfxWrap::SetCliprect(clip);
    int x1 = eC_Floor(clip.GetX1()), y1 = eC_Floor(clip.GetY1());
    int x2 = eC_ToInt(clip.GetX2()), y2 = eC_ToInt(clip.GetY2());
    if (!clip.IsComprehensive()) x2 = x1, y2 = y1;
    glScissor(x1, static_cast<GLint>(m_height) - y2, x2 - x1, y2 - y1);
}

void CGfxWrapGL::SetColor(GUIColor_t c) {
    FlushDeferred();
    glColor4ub(static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c),
               static_cast<GLubyte>(c >> 24));
}

void CGfxWrapGL::DrawQuad(float x1, float y1, float x2, float y2) {
    FlushDeferred();
    const GLfloat v[] = {x1, y1, x2, y1, x1, y2, x2, y2};
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CGfxWrapGL::FilledRect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2) {
    SetColor(m_color);
    DrawQuad(Px(x1), Px(y1), Px(x2), Px(y2));
}

void CGfxWrapGL::Rect(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
                      const eC_Value& thickness) {
    SetColor(m_color);
    float t = Px(thickness);
    if (t <= 0.0f) t = 1.0f;
    float l = Px(x1), tp = Px(y1), r = Px(x2), b = Px(y2);
    DrawQuad(l, tp, r, tp + t);
    DrawQuad(l, b - t, r, b);
    DrawQuad(l, tp + t, l + t, b - t);
    DrawQuad(r - t, tp + t, r, b - t);
}

void CGfxWrapGL::Line(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2,
                      const eC_Value& width) {
    FlushDeferred();
    float ax = Px(x1), ay = Px(y1), bx = Px(x2), by = Px(y2);
    float dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0.0f) return;
    float w = Px(width) > 0.0f ? Px(width) : 1.0f;
    float nx = -dy / len * w / 2.0f, ny = dx / len * w / 2.0f;
    const GLfloat v[] = {ax + nx, ay + ny, bx + nx, by + ny, ax - nx, ay - ny, bx - nx, by - ny};
    SetColor(m_color);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CGfxWrapGL::FilledEllipse(const eC_Value& x1, const eC_Value& y1, const eC_Value& x2, const eC_Value& y2) {
    FlushDeferred();
    const int segments = 48;
    GLfloat v[(segments + 2) * 2];
    float cx = (Px(x1) + Px(x2)) / 2, cy = (Px(y1) + Px(y2)) / 2, rx = (Px(x2) - Px(x1)) / 2,
          ry = (Px(y2) - Px(y1)) / 2;
    v[0] = cx;
    v[1] = cy;
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * 3.14159265f * i / segments;
        v[2 + i * 2] = cx + rx * std::cos(a);
        v[3 + i * 2] = cy + ry * std::sin(a);
    }
    SetColor(m_color);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_FAN, 0, segments + 2);
}

void CGfxWrapGL::DrawTexture(const Texture& t, float x1, float y1, float x2, float y2) {
    DrawTexturePart(t, 0, 0, static_cast<float>(t.width) / t.texWidth, static_cast<float>(t.height) / t.texHeight, x1,
                    y1, x2, y2);
}

void CGfxWrapGL::BlitImgPart(ImageResource_t id, int sx, int sy, int sw, int sh, const eC_Value& x, const eC_Value& y,
                             const eC_Value& width, const eC_Value& height, unsigned char alpha) {
    FlushDeferred();
    auto it = m_textures.find(id);
    if (it == m_textures.end()) return;
    const Texture& t = it->second;
    glColor4ub(255, 255, 255, alpha);
    const float tw = static_cast<float>(t.texWidth), th = static_cast<float>(t.texHeight);
    DrawTexturePart(t, sx / tw, sy / th, (sx + sw) / tw, (sy + sh) / th, Px(x), Px(y), Px(x + width), Px(y + height));
}

void CGfxWrapGL::DrawTexturePart(const Texture& t, float u1, float v1, float u2, float v2, float x1, float y1,
                                 float x2, float y2) {
    FlushDeferred();
    const GLfloat v[] = {x1, y1, x2, y1, x1, y2, x2, y2};
    const GLfloat tc[] = {u1, v1, u2, v1, u1, v2, u2, v2};
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glTexCoordPointer(2, GL_FLOAT, 0, tc);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

namespace {

// The side of a glyph page; a glyph is kept one texel apart from its
// neighbours.
const int kGlyphPageSide = 512;
const int kGlyphGap = 1;

} // namespace

CGfxWrapGL::GlyphSlot CGfxWrapGL::StoreGlyph(int width, int height, const uint8_t* alpha, bool& loose) {
    GlyphSlot slot;
    slot.width = width;
    slot.height = height;
    const bool large = width + kGlyphGap > kGlyphPageSide || height + kGlyphGap > kGlyphPageSide;
    // Glyphs go to the last page that is not a glyph's own.
    GlyphPage* shared = nullptr;
    for (auto it = m_glyphPages.rbegin(); it != m_glyphPages.rend() && !shared; ++it)
        if (!it->single) shared = &*it;
    loose = !large && shared && shared->drawn;
    GlyphPage* page = nullptr;
    if (!large && !loose && shared) {
        // The next shelf when this one is full.
        if (shared->shelfX + width + kGlyphGap > kGlyphPageSide) {
            shared->shelfY += shared->shelfHeight;
            shared->shelfX = 0;
            shared->shelfHeight = 0;
        }
        if (shared->shelfY + height + kGlyphGap <= kGlyphPageSide) page = shared;
    }
    if (!page) {
        GlyphPage fresh;
        fresh.single = large || loose;
        Texture& t = fresh.texture;
        t.width = t.texWidth = fresh.single ? NextPowerOfTwo(width) : kGlyphPageSide;
        t.height = t.texHeight = fresh.single ? NextPowerOfTwo(height) : kGlyphPageSide;
        // Cleared, as every texel outside the glyphs stays; a glyph's own
        // texture is made with the glyph in it (written later, the driver
        // would first finish the frame's draws).
        std::vector<uint8_t> texels(static_cast<size_t>(t.texWidth) * t.texHeight, 0);
        if (fresh.single)
            for (int row = 0; row < height; ++row)
                std::copy(alpha + static_cast<size_t>(row) * width, alpha + static_cast<size_t>(row + 1) * width,
                          texels.begin() + static_cast<size_t>(row) * t.texWidth);
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, t.texWidth, t.texHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     texels.data());
        m_glyphPages.push_back(fresh);
        page = &m_glyphPages.back();
        if (fresh.single) {
            slot.page = m_glyphPages.size() - 1;
            page->shelfX = page->texture.texWidth;
            return slot;
        }
    }
    slot.page = static_cast<std::size_t>(page - m_glyphPages.data());
    slot.x = page->shelfX;
    slot.y = page->shelfY;
    page->shelfX += width + kGlyphGap;
    page->shelfHeight = std::max(page->shelfHeight, height + kGlyphGap);
    glBindTexture(GL_TEXTURE_2D, page->texture.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, width, height, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
    return slot;
}

void CGfxWrapGL::MoveLooseGlyphs() {
    for (auto& page : m_glyphPages) page.drawn = false;
    if (m_looseGlyphs.empty()) return;
    std::vector<LooseGlyph> loose;
    loose.swap(m_looseGlyphs);
    std::vector<std::size_t> emptied;
    for (const LooseGlyph& glyph : loose) {
        auto it = m_glyphs.find(glyph.key);
        if (it == m_glyphs.end()) continue;
        emptied.push_back(it->second.page);
        bool loose = false;
        it->second = StoreGlyph(it->second.width, it->second.height, glyph.alpha, loose);
    }
    // The glyphs' own textures go; their places in the list stay, empty,
    // so that the other slots keep their page numbers.
    for (std::size_t page : emptied) {
        Texture& t = m_glyphPages[page].texture;
        if (t.name) glDeleteTextures(1, &t.name);
        t = Texture();
    }
}

void CGfxWrapGL::DrawAlphaMask(int x, int y, int width, int height, const uint8_t* alpha, uintptr_t cacheKey) {
    const AlphaMask mask{x, y, width, height, alpha, cacheKey};
    DrawAlphaMasks(&mask, 1);
}

void CGfxWrapGL::DrawAlphaMasks(const AlphaMask* masks, std::size_t count) {
    FlushDeferred();
    // Every glyph is in its page before the first is drawn: a page written
    // after a draw from it makes the driver finish that draw first.
    m_run.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const AlphaMask& m = masks[i];
        if (m.width <= 0 || m.height <= 0) continue;
        auto it = m_glyphs.find(m.cacheKey);
        if (it == m_glyphs.end()) {
            bool loose = false;
            it = m_glyphs.emplace(m.cacheKey, StoreGlyph(m.width, m.height, m.alpha, loose)).first;
            if (loose) m_looseGlyphs.push_back(LooseGlyph{m.cacheKey, m.alpha});
        }
        m_run.emplace_back(&m, &it->second);
    }
    if (m_run.empty()) return;
    SetColor(m_color);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The glyphs of one page in one draw, each as the two triangles its
    // strip of four vertices makes, in the same vertex order, so that every
    // pixel comes out as when each glyph is drawn on its own.
    for (std::size_t first = 0; first < m_run.size();) {
        const std::size_t page = m_run[first].second->page;
        const Texture& t = m_glyphPages[page].texture;
        const float tw = static_cast<float>(t.texWidth), th = static_cast<float>(t.texHeight);
        m_runVertices.clear();
        m_runCoords.clear();
        std::size_t end = first;
        for (; end < m_run.size() && m_run[end].second->page == page; ++end) {
            const AlphaMask& g = *m_run[end].first;
            const GlyphSlot& s = *m_run[end].second;
            const float u1 = s.x / tw, v1 = s.y / th, u2 = (s.x + s.width) / tw, v2 = (s.y + s.height) / th;
            const float x1 = static_cast<float>(g.x), y1 = static_cast<float>(g.y);
            const float x2 = static_cast<float>(g.x + g.width), y2 = static_cast<float>(g.y + g.height);
            const GLfloat v[] = {x1, y1, x2, y1, x1, y2, x1, y2, x2, y1, x2, y2};
            const GLfloat tc[] = {u1, v1, u2, v1, u1, v2, u1, v2, u2, v1, u2, v2};
            m_runVertices.insert(m_runVertices.end(), v, v + 12);
            m_runCoords.insert(m_runCoords.end(), tc, tc + 12);
        }
        m_glyphPages[page].drawn = true;
        glBindTexture(GL_TEXTURE_2D, t.name);
        glVertexPointer(2, GL_FLOAT, 0, m_runVertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, m_runCoords.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_runVertices.size() / 2));
        first = end;
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

bool CGfxWrapGL::LoadImg(ImageResource_t id, const CGUIImageData& image) {
    if (!CGfxWrap::LoadImg(id, image)) return false;
    FlushDeferred();
    {
        auto old = m_textures.find(id);
        if (old != m_textures.end()) {
            glDeleteTextures(1, &old->second.name);
            m_textures.erase(old);
        }
    }
    Texture t;
    t.width = image.width;
    t.height = image.height;
    t.texWidth = NextPowerOfTwo(image.width);
    t.texHeight = NextPowerOfTwo(image.height);
    std::vector<uint8_t> padded(static_cast<size_t>(t.texWidth) * t.texHeight * 4, 0);
    for (int row = 0; row < image.height; ++row)
        std::copy(image.rgba.begin() + static_cast<size_t>(row) * image.width * 4,
                  image.rgba.begin() + static_cast<size_t>(row + 1) * image.width * 4,
                  padded.begin() + static_cast<size_t>(row) * t.texWidth * 4);
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.texWidth, t.texHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
    m_textures[id] = t;
    return true;
}

void CGfxWrapGL::UnloadImg(ImageResource_t id) {
    FlushDeferred();
    auto it = m_textures.find(id);
    if (it != m_textures.end()) {
        glDeleteTextures(1, &it->second.name);
        m_textures.erase(it);
    }
    CGfxWrap::UnloadImg(id);
}

void CGfxWrapGL::BlitImg(ImageResource_t id, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                         const eC_Value& height, unsigned char alpha) {
    FlushDeferred();
    auto it = m_textures.find(id);
    if (it == m_textures.end()) return;
    glColor4ub(255, 255, 255, alpha);
    DrawTexture(it->second, Px(x), Px(y), Px(x + width), Px(y + height));
}

void CGfxWrapGL::CaptureFrame() {
    FlushDeferred();
    if (!m_capture) return;
    glFinish();
    m_captured.width = static_cast<int>(m_width);
    m_captured.height = static_cast<int>(m_height);
    std::vector<uint8_t> raw(static_cast<size_t>(m_width) * m_height * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height), GL_RGBA, GL_UNSIGNED_BYTE,
                 raw.data());
    // GL reads bottom row first.
    m_captured.rgba.resize(raw.size());
    const size_t stride = static_cast<size_t>(m_width) * 4;
    for (unsigned row = 0; row < m_height; ++row)
        std::copy(raw.begin() + row * stride, raw.begin() + (row + 1) * stride,
                  m_captured.rgba.begin() + (m_height - 1 - row) * stride);
}

bool CGfxWrapGL::ReadFrame(CGUIImageData& out) {
    if (m_captured.IsEmpty()) return false;
    out = m_captured;
    return true;
}
