#include "platform/guikit/CGfxWrap.h"

namespace {
CGfxWrap* g_instance = nullptr;
}

CGfxWrap::CGfxWrap(unsigned width, unsigned height) : m_width(width), m_height(height) {
    g_instance = this;
    m_clip = CGUIRect(0, 0, eC_FromInt(static_cast<int>(width)), eC_FromInt(static_cast<int>(height)));
}

CGfxWrap::~CGfxWrap() {
    if (g_instance == this) g_instance = nullptr;
}

CGfxWrap* CGfxWrap::Instance() { return g_instance; }

void CGfxWrap::SetScreenSize(unsigned width, unsigned height) {
    m_width = width;
    m_height = height;
}

void CGfxWrap::InvalidateRect(const CGUIRect& rect) {
    CGUIRect screen(0, 0, eC_FromInt(static_cast<int>(m_width)), eC_FromInt(static_cast<int>(m_height)));
    CGUIRect r = rect.Intersect(screen);
    if (r.IsComprehensive()) m_invalid = m_invalid.Union(r);
}

bool CGfxWrap::Refresh(const std::function<void(const CGUIRect&)>& drawTree) {
    if (!IsInvalidated()) return false;
    CGUIRect area = FrameArea(m_invalid);
    m_invalid = CGUIRect();
    StartFrame(area);
    drawTree(area);
    EndFrame();
    ++m_frames;
    return true;
}

void CGfxWrap::FilledRect(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) {}
void CGfxWrap::Rect(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) {}
void CGfxWrap::Line(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) {}
void CGfxWrap::FilledEllipse(const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&) {}
void CGfxWrap::DrawAlphaMask(int, int, int, int, const uint8_t*, uintptr_t) {}

bool CGfxWrap::LoadImg(ImageResource_t id, const CGUIImageData& image) {
    if (image.IsEmpty()) return false;
    m_images[id] = {image.width, image.height};
    return true;
}

void CGfxWrap::UnloadImg(ImageResource_t id) { m_images.erase(id); }

eC_UInt CGfxWrap::GetImgWidth(ImageResource_t id) const {
    auto it = m_images.find(id);
    return it == m_images.end() ? 0 : static_cast<eC_UInt>(it->second.first);
}

eC_UInt CGfxWrap::GetImgHeight(ImageResource_t id) const {
    auto it = m_images.find(id);
    return it == m_images.end() ? 0 : static_cast<eC_UInt>(it->second.second);
}

void CGfxWrap::BlitImg(ImageResource_t, const eC_Value&, const eC_Value&, const eC_Value&, const eC_Value&,
                       unsigned char) {}

bool CGfxWrap::ReadFrame(CGUIImageData&) { return false; }
