#include "render/DrawBatch.h"

#include "render/GLFunctions.h"
#include "render/GLLineWidth.h"
#include "render/GLStateRestore.h"

#include <algorithm>
#include <cstring>

namespace Rnd {

namespace {

void Bytes(uint32_t c, GLubyte* out)
{
    out[0] = static_cast<GLubyte>(c >> 16);
    out[1] = static_cast<GLubyte>(c >> 8);
    out[2] = static_cast<GLubyte>(c);
    out[3] = static_cast<GLubyte>(c >> 24);
}

bool SameMatrix(const GLfloat* a, const GLfloat* b) { return std::memcmp(a, b, 16 * sizeof(GLfloat)) == 0; }

} // namespace

bool DrawBatch::State::operator==(const State& o) const
{
    return mode == o.mode && type == o.type && (mode != GL_LINES || lineWidth == o.lineWidth) && blend == o.blend &&
           texture == o.texture && scissor == o.scissor && (!blend || (src == o.src && dst == o.dst)) &&
           (!scissor || std::memcmp(box, o.box, sizeof box) == 0) && SameMatrix(projection, o.projection) &&
           SameMatrix(modelview, o.modelview);
}

DrawBatch& DrawBatch::Instance()
{
    thread_local DrawBatch batch;
    return batch;
}

void DrawBatch::Begin(GLenum mode, Fixed lineWidth, bool forceBlend, GLenum type)
{
    const GLFunctions& g = gl();
    State& s = next_;
    s.mode = mode;
    s.type = type;
    s.lineWidth = lineWidth;
    if (forceBlend) {
        s.blend = GL_TRUE;
        s.src = GL_SRC_ALPHA;
        s.dst = GL_ONE_MINUS_SRC_ALPHA;
    } else {
        s.blend = g.glIsEnabled(GL_BLEND);
        if (s.blend) {
            g.glGetIntegerv(GL_BLEND_SRC, &s.src);
            g.glGetIntegerv(GL_BLEND_DST, &s.dst);
        }
    }
    s.texture = g.glIsEnabled(GL_TEXTURE_2D);
    s.scissor = g.glIsEnabled(GL_SCISSOR_TEST);
    if (s.scissor) g.glGetIntegerv(GL_SCISSOR_BOX, s.box);
    g.glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    g.glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    if (!rgba_.empty() && !(s == state_)) Flush();
    state_ = s;
}

void DrawBatch::End()
{
    if (!enabled_ || state_.texture) Flush();
}

void DrawBatch::FloatVertex(GLfloat x, GLfloat y, const GLubyte* rgba)
{
    floats_.push_back(x);
    floats_.push_back(y);
    rgba_.insert(rgba_.end(), rgba, rgba + 4);
}

void DrawBatch::FixedVertex(FxPoint p, const GLubyte* rgba)
{
    fixeds_.push_back(p.x);
    fixeds_.push_back(p.y);
    rgba_.insert(rgba_.end(), rgba, rgba + 4);
}

GLushort DrawBatch::Reserve(uint32_t count)
{
    if (rgba_.size() / 4 + count > 0xFFFF) Flush();
    return static_cast<GLushort>(rgba_.size() / 4);
}

void DrawBatch::AddTriangles(GLenum sourceMode, const FxPoint* p, uint32_t count, uint32_t colour)
{
    if (count < 3) return;
    GLubyte c[4];
    Bytes(colour, c);
    const uint32_t base = Reserve(count);
    for (uint32_t i = 0; i < count; ++i) FixedVertex(p[i], c);
    if (sourceMode == GL_TRIANGLES) {
        for (uint32_t i = 0; i + 2 < count; i += 3) Index(base + i), Index(base + i + 1), Index(base + i + 2);
        return;
    }
    for (uint32_t i = 0; i + 2 < count; ++i) {
        if (sourceMode == GL_TRIANGLE_FAN) {
            Index(base), Index(base + i + 1), Index(base + i + 2);
        } else if (i % 2 == 0) {
            Index(base + i), Index(base + i + 1), Index(base + i + 2);
        } else {
            // Odd triangles of a strip keep the strip's winding.
            Index(base + i + 1), Index(base + i), Index(base + i + 2);
        }
    }
}

void DrawBatch::AddIndexed(const FxPoint* points, const uint16_t* indices, uint32_t count, uint32_t colour)
{
    if (count == 0) return;
    GLubyte c[4];
    Bytes(colour, c);
    uint32_t used = 0;
    for (uint32_t i = 0; i < count; ++i) used = std::max<uint32_t>(used, indices[i] + 1u);
    const uint32_t base = Reserve(used);
    for (uint32_t i = 0; i < used; ++i) FixedVertex(points[i], c);
    for (uint32_t i = 0; i < count; ++i) Index(base + indices[i]);
}

void DrawBatch::AddLines(GLenum sourceMode, const FxPoint* p, uint32_t count, uint32_t colour)
{
    if (count < 2) return;
    GLubyte c[4];
    Bytes(colour, c);
    const uint32_t base = Reserve(count);
    for (uint32_t i = 0; i < count; ++i) FixedVertex(p[i], c);
    if (sourceMode == GL_LINES) {
        for (uint32_t i = 0; i + 1 < count; i += 2) Index(base + i), Index(base + i + 1);
        return;
    }
    for (uint32_t i = 0; i + 1 < count; ++i) Index(base + i), Index(base + i + 1);
    if (sourceMode == GL_LINE_LOOP) Index(base + count - 1), Index(base);
}

void DrawBatch::AddFloatStrip(const GLfloat* xyz, const GLubyte (*colours)[4], uint32_t count)
{
    if (count < 3) return;
    const uint32_t base = Reserve(count);
    for (uint32_t i = 0; i < count; ++i) FloatVertex(xyz[3 * i], xyz[3 * i + 1], colours[i]);
    for (uint32_t i = 0; i + 2 < count; ++i) {
        if (i % 2 == 0)
            Index(base + i), Index(base + i + 1), Index(base + i + 2);
        else
            Index(base + i + 1), Index(base + i), Index(base + i + 2);
    }
}

void DrawBatch::Flush()
{
    if (rgba_.empty()) return;
    const GLFunctions& g = gl();
    const State& s = state_;
    GLStateRestore keep;
    // The batch is drawn in the state its shapes came in; where the state
    // has moved on since (a matrix or the clip), it is put back for the
    // draw and restored after it.
    GLfloat projection[16], modelview[16];
    g.glGetFloatv(GL_PROJECTION_MATRIX, projection);
    g.glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const bool ownProjection = !SameMatrix(projection, s.projection);
    const bool ownModelview = !SameMatrix(modelview, s.modelview);
    GLint matrixMode = GL_MODELVIEW;
    if (ownProjection || ownModelview) g.glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    if (ownProjection) {
        g.glMatrixMode(GL_PROJECTION);
        g.glPushMatrix();
        g.glLoadMatrixf(s.projection);
    }
    if (ownModelview) {
        g.glMatrixMode(GL_MODELVIEW);
        g.glPushMatrix();
        g.glLoadMatrixf(s.modelview);
    }
    const GLboolean scissor = g.glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4] = {};
    if (scissor) g.glGetIntegerv(GL_SCISSOR_BOX, box);
    const bool ownClip = scissor != s.scissor || (s.scissor && std::memcmp(box, s.box, sizeof box) != 0);
    if (ownClip) {
        if (s.scissor) {
            g.glEnable(GL_SCISSOR_TEST);
            g.glScissor(s.box[0], s.box[1], s.box[2], s.box[3]);
        } else {
            g.glDisable(GL_SCISSOR_TEST);
        }
    }
    if (s.blend) {
        g.glEnable(GL_BLEND);
        g.glBlendFunc(static_cast<GLenum>(s.src), static_cast<GLenum>(s.dst));
    } else {
        g.glDisable(GL_BLEND);
    }
    if (s.texture)
        g.glEnable(GL_TEXTURE_2D);
    else
        g.glDisable(GL_TEXTURE_2D);
    if (s.mode == GL_LINES) GLLineWidth::Apply(s.lineWidth);

    g.glEnableClientState(GL_VERTEX_ARRAY);
    g.glEnableClientState(GL_COLOR_ARRAY);
    if (s.type == GL_FLOAT)
        g.glVertexPointer(2, GL_FLOAT, 0, floats_.data());
    else
        g.glVertexPointer(2, GL_FIXED, 0, fixeds_.data());
    g.glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba_.data());
    g.glDrawElements(s.mode, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, indices_.data());
    g.glDisableClientState(GL_COLOR_ARRAY);
    floats_.clear();
    fixeds_.clear();
    indices_.clear();
    rgba_.clear();

    if (ownClip) {
        if (scissor) {
            g.glEnable(GL_SCISSOR_TEST);
            g.glScissor(box[0], box[1], box[2], box[3]);
        } else {
            g.glDisable(GL_SCISSOR_TEST);
        }
    }
    if (ownModelview) {
        g.glMatrixMode(GL_MODELVIEW);
        g.glPopMatrix();
    }
    if (ownProjection) {
        g.glMatrixMode(GL_PROJECTION);
        g.glPopMatrix();
    }
    if (ownProjection || ownModelview) g.glMatrixMode(static_cast<GLenum>(matrixMode));
}

} // namespace Rnd
