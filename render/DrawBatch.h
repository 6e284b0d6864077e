// Gathers consecutive shape draws of the renderer model into one draw call:
// every shape becomes indexed independent triangles (or line segments) with
// its colour per vertex in client-side arrays, drawn when a draw of another
// kind, another GL state or anything else that reads or changes the frame
// comes. The triangles are the ones OpenGL would assemble from the shape's
// own fan or strip, in the same order, so the pixels stay the same.
#pragma once

#include "render/Fixed.h"

#include <GLES/gl.h>
#include <cstdint>
#include <vector>

namespace Rnd {

class DrawBatch {
public:
    // The GL state a batch is drawn with, as it was when its draws came.
    struct State {
        GLenum mode = GL_TRIANGLES; // GL_TRIANGLES or GL_LINES
        // GL_FIXED or GL_FLOAT: the rasterizer does not land a 16.16
        // vertex exactly where its float value lands, so each shape keeps
        // the vertex type it was made in.
        GLenum type = GL_FIXED;
        GLfixed lineWidth = 0;
        GLboolean blend = GL_FALSE, texture = GL_FALSE, scissor = GL_FALSE;
        GLint src = 0, dst = 0;
        GLint box[4] = {};
        GLfloat projection[16] = {};
        GLfloat modelview[16] = {};
        bool operator==(const State& other) const;
    };

    // The batch of the drawing thread (the GUI thread draws).
    static DrawBatch& Instance();
    // Draws what is pending; every draw outside the batch (text, images,
    // the kit's own drawing, read-backs, the end of a frame) calls it first.
    static void FlushPending() { Instance().Flush(); }

    // Starts a shape drawn with the current GL state (blend forced on with
    // source-alpha blending when the shape blends itself).
    void Begin(GLenum mode, Fixed lineWidth, bool forceBlend, GLenum type = GL_FIXED);
    // Ends the shape: with batching off, or where the state cannot be kept
    // apart from the draw (a texture is on), it is drawn at once.
    void End();

    // Shape parts in the source mode they would be drawn with.
    void AddTriangles(GLenum sourceMode, const FxPoint* points, uint32_t count, uint32_t colour);
    void AddIndexed(const FxPoint* points, const uint16_t* indices, uint32_t count, uint32_t colour);
    void AddLines(GLenum sourceMode, const FxPoint* points, uint32_t count, uint32_t colour);
    // A triangle strip of float vertices with colours of their own.
    void AddFloatStrip(const GLfloat* xyz, const GLubyte (*colours)[4], uint32_t count);

    void Flush();

    // Off: every shape is drawn by itself (for comparisons).
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsEnabled() const { return enabled_; }
    uint32_t PendingVertices() const { return static_cast<uint32_t>(rgba_.size() / 4); }

private:
    // Makes room for count more vertices (indices are 16 bits) and returns
    // the index of the first.
    GLushort Reserve(uint32_t count);
    void FloatVertex(GLfloat x, GLfloat y, const GLubyte* rgba);
    void FixedVertex(FxPoint p, const GLubyte* rgba);
    void Index(uint32_t i) { indices_.push_back(static_cast<GLushort>(i)); }

    State state_;
    State next_;
    bool enabled_ = true;
    std::vector<GLfloat> floats_;
    std::vector<GLfixed> fixeds_;
    std::vector<GLubyte> rgba_;
    std::vector<GLushort> indices_;
};

} // namespace Rnd
