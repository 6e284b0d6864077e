// The baseline of the drawing benchmarks: the triangles and lines that a
// frame draws, taken once from that frame through a function table that
// wraps the renderer's real one (each draw call's vertices in screen
// coordinates, with their colours), then drawn again from one buffer
// object per primitive type with one draw call each. On llvmpipe a frame
// costs its triangles and its changes of state, so this is the least the
// same geometry can cost.
#pragma once

#include "render/GLFunctions.h"

#include <GLES/gl.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace Bench {

// Captures geometry by swapping the GL function table while a callback draws, then replays it from
// buffers it owns. While the callback runs, the recorder's functions mirror just the GL state
// needed to work out vertex positions and colours and pass each call on to the real table. Each
// draw call ends in Take, which turns strips, fans and loops into plain triangles and line pairs.
// Once the callback returns, the lines are grouped by width and everything is uploaded, so Draw
// has something to show only after Record. The recorder is one shared static object, so recordings
// must not overlap or nest.
class PreparedFrame {
 public:
  PreparedFrame() = default;
  // Deletes GL buffers, so the context they were made in must still be current here; destroy this
  // object before the window.
  ~PreparedFrame() { Release(); }
  PreparedFrame(const PreparedFrame&) = delete;
  PreparedFrame& operator=(const PreparedFrame&) = delete;

  // Records what draw draws; the real table draws it meanwhile.
  void Record(const std::function<void()>& draw) {
    // Drops the previous recording and its counters first, because Take adds straight to the
    // members.
    Release();
    Recorder& r = Recorder::Get();
    // A fresh recorder assumes GL's default state and knows no buffer contents. The callback
    // therefore has to set whatever differs from the defaults and fill the buffers it draws from
    // within the recording.
    r = Recorder();
    r.frame = this;
    // Starts from the real table, so functions not replaced below go directly to GL.
    Rnd::GLFunctions table = Rnd::GLFunctions::Real();
    table.glVertexPointer = &Recorder::VertexPointer;
    table.glColorPointer = &Recorder::ColorPointer;
    table.glColor4ub = &Recorder::Color4ub;
    table.glColor4f = &Recorder::Color4f;
    table.glEnableClientState = &Recorder::EnableClientState;
    table.glDisableClientState = &Recorder::DisableClientState;
    table.glEnable = &Recorder::Enable;
    table.glDisable = &Recorder::Disable;
    table.glBindBuffer = &Recorder::BindBuffer;
    table.glBufferData = &Recorder::BufferData;
    table.glBufferSubData = &Recorder::BufferSubData;
    table.glLineWidth = &Recorder::LineWidth;
    table.glLineWidthx = &Recorder::LineWidthx;
    table.glDrawArrays = &Recorder::DrawArrays;
    table.glDrawElements = &Recorder::DrawElements;
    const Rnd::GLFunctions* previous = Rnd::GLFunctions::Install(&table);
    draw();
    // The table is a local, so the previous one must be back in place before this method returns.
    Rnd::GLFunctions::Install(previous);
    // With no frame set, Take ignores whatever reaches it.
    r.frame = nullptr;
    for (auto& entry : r.lines) {
      // The run is noted before its vertices are appended, so m_lines.size() is its start. Width 1
      // with 4 vertices and then width 2 with 6 give the runs {1, 0, 4} and {2, 4, 6}.
      m_lineRuns.push_back(LineRun{entry.first, m_lines.size(), entry.second.size()});
      m_lines.insert(m_lines.end(), entry.second.begin(), entry.second.end());
    }
    Upload();
  }

  // Draws the recorded geometry in the current projection.
  void Draw() const {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The positions already went through the modelview matrix of their own draw call, so applying
    // another would transform them twice.
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Triangles keep their recorded order among themselves; all lines follow after them, whatever
    // the order in the frame.
    DrawBuffer(m_triangleBuffer, GL_TRIANGLES, 0, m_triangles.size());
    // One draw call per line width.
    for (const LineRun& run : m_lineRuns) {
      glLineWidth(run.width);
      DrawBuffer(m_lineBuffer, GL_LINES, run.first, run.count);
    }
    glLineWidth(1);
    // While a buffer stays bound, later pointer calls that pass client memory would be read as
    // offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glPopMatrix();
  }

  // Counts after expansion: a strip of 6 vertices counts as 4 triangles.
  std::size_t Triangles() const { return m_triangles.size() / 3; }
  std::size_t Lines() const { return m_lines.size() / 2; }
  std::size_t LineWidths() const { return m_lineRuns.size(); }
  // Includes the skipped calls, since Take counts a call before it decides whether to keep it.
  std::size_t DrawCalls() const { return m_drawCalls; }
  // Draw calls the baseline leaves out: textured ones and points.
  std::size_t Skipped() const { return m_skipped; }

 private:
  // Tightly packed: 8 bytes of position, then 4 of colour. DrawBuffer's offsets and stride depend
  // on this layout.
  struct Vertex {
    GLfloat x, y;
    GLubyte rgba[4];
  };
  // Both first and count are in vertices, not lines, as glDrawArrays takes them.
  struct LineRun {
    GLfloat width;
    std::size_t first, count;
  };
  // The buffer is the one bound when the pointer was set, as in GL; a later bind does not change
  // it. With a buffer, data is a byte offset; with buffer 0, it is an address.
  struct Pointer {
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    const void* data = nullptr;
    GLuint buffer = 0;
  };

  // The table's functions are plain functions: the state of the frame
  // being recorded lives here.
  struct Recorder {
    PreparedFrame* frame = nullptr;
    Pointer vertices, colours;
    bool vertexArray = false, colourArray = false, texturing = false;
    GLubyte colour[4] = {255, 255, 255, 255};
    GLfloat lineWidth = 1;
    // The lines by width, in the order the widths first came.
    std::vector<std::pair<GLfloat, std::vector<Vertex>>> lines;
    GLuint arrayBuffer = 0, elementBuffer = 0;
    // Copies of what goes into each buffer object, by name, because OpenGL ES 1.1 core has no call
    // to read a buffer back.
    std::map<GLuint, std::vector<uint8_t>> buffers;

    static Recorder& Get() {
      static Recorder r;
      return r;
    }
    // The recorder's functions must call this table and not the installed one, which would lead
    // back to themselves.
    static const Rnd::GLFunctions& Real() { return Rnd::GLFunctions::Real(); }

    static void VertexPointer(GLint n, GLenum t, GLsizei s, const void* p) {
      Get().vertices = Pointer{n, t, s, p, Get().arrayBuffer};
      Real().glVertexPointer(n, t, s, p);
    }
    static void ColorPointer(GLint n, GLenum t, GLsizei s, const void* p) {
      Get().colours = Pointer{n, t, s, p, Get().arrayBuffer};
      Real().glColorPointer(n, t, s, p);
    }
    static void Color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
      GLubyte* c = Get().colour;
      c[0] = r, c[1] = g, c[2] = b, c[3] = a;
      Real().glColor4ub(r, g, b, a);
    }
    static void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
      const GLfloat in[4] = {r, g, b, a};
      for (int i = 0; i < 4; ++i) Get().colour[i] = ToByte(in[i]);
      Real().glColor4f(r, g, b, a);
    }
    static void LineWidth(GLfloat w) {
      Get().lineWidth = w;
      Real().glLineWidth(w);
    }
    static void LineWidthx(GLfixed w) {
      // GLfixed is 16.16 fixed point: 131072 becomes 2.0, the same key a float width of 2 gives.
      Get().lineWidth = static_cast<GLfloat>(w) / 65536.0f;
      Real().glLineWidthx(w);
    }
    // The reference holds only until another width is added, which may move the vectors; Take uses
    // it at once.
    std::vector<Vertex>& LinesOfWidth() {
      for (auto& entry : lines)
        if (entry.first == lineWidth) return entry.second;
      lines.emplace_back(lineWidth, std::vector<Vertex>());
      return lines.back().second;
    }
    static void EnableClientState(GLenum a) {
      if (a == GL_VERTEX_ARRAY) Get().vertexArray = true;
      if (a == GL_COLOR_ARRAY) Get().colourArray = true;
      Real().glEnableClientState(a);
    }
    static void DisableClientState(GLenum a) {
      if (a == GL_VERTEX_ARRAY) Get().vertexArray = false;
      if (a == GL_COLOR_ARRAY) Get().colourArray = false;
      Real().glDisableClientState(a);
    }
    static void Enable(GLenum cap) {
      if (cap == GL_TEXTURE_2D) Get().texturing = true;
      Real().glEnable(cap);
    }
    static void Disable(GLenum cap) {
      if (cap == GL_TEXTURE_2D) Get().texturing = false;
      Real().glDisable(cap);
    }
    static void BindBuffer(GLenum k, GLuint b) {
      (k == GL_ARRAY_BUFFER ? Get().arrayBuffer : Get().elementBuffer) = b;
      Real().glBindBuffer(k, b);
    }
    static void BufferData(GLenum k, GLsizeiptr s, const void* d, GLenum u) {
      std::vector<uint8_t>& bytes = Get().buffers[k == GL_ARRAY_BUFFER ? Get().arrayBuffer : Get().elementBuffer];
      // Null data still reserves the size in GL, so the copy gets that many zero bytes for
      // BufferSubData to fill later.
      bytes.assign(static_cast<std::size_t>(s), 0);
      if (d) std::memcpy(bytes.data(), d, static_cast<std::size_t>(s));
      Real().glBufferData(k, s, d, u);
    }
    static void BufferSubData(GLenum k, GLintptr o, GLsizeiptr s, const void* d) {
      std::vector<uint8_t>& bytes = Get().buffers[k == GL_ARRAY_BUFFER ? Get().arrayBuffer : Get().elementBuffer];
      if (bytes.size() < static_cast<std::size_t>(o + s)) bytes.resize(static_cast<std::size_t>(o + s));
      std::memcpy(bytes.data() + o, d, static_cast<std::size_t>(s));
      Real().glBufferSubData(k, o, s, d);
    }
    static void DrawArrays(GLenum m, GLint f, GLsizei c) {
      std::vector<GLuint> order;
      for (GLsizei i = 0; i < c; ++i) order.push_back(static_cast<GLuint>(f + i));
      Get().Take(m, order);
      Real().glDrawArrays(m, f, c);
    }
    static void DrawElements(GLenum m, GLsizei c, GLenum t, const void* indices) {
      Recorder& r = Get();
      const uint8_t* base = static_cast<const uint8_t*>(indices);
      // With an element buffer bound, the indices argument is a byte offset into it and not an
      // address.
      if (r.elementBuffer) base = r.buffers[r.elementBuffer].data() + reinterpret_cast<uintptr_t>(indices);
      std::vector<GLuint> order;
      for (GLsizei i = 0; i < c; ++i) {
        if (t == GL_UNSIGNED_BYTE)
          order.push_back(base[i]);
        else {
          uint16_t v;
          std::memcpy(&v, base + 2 * i, 2);
          order.push_back(v);
        }
      }
      r.Take(m, order);
      Real().glDrawElements(m, c, t, indices);
    }

    // Clamps before the cast, as converting an out-of-range float to a byte is undefined. 0.5
    // gives 127.5 + 0.5, so 128.
    static GLubyte ToByte(GLfloat v) { return static_cast<GLubyte>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); }

    const uint8_t* Address(const Pointer& p, GLuint index, int elementSize) {
      // Stride 0 means tightly packed: two GL_SHORT components make 4 bytes, so index 3 lies at
      // byte 12.
      const int stride = p.stride ? p.stride : p.size * elementSize;
      const uint8_t* base = static_cast<const uint8_t*>(p.data);
      if (p.buffer) base = buffers[p.buffer].data() + reinterpret_cast<uintptr_t>(p.data);
      return base + static_cast<std::size_t>(stride) * index;
    }
    static int SizeOf(GLenum type) {
      switch (type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT: return 2;
        default: return 4;
      }
    }
    static GLfloat Component(const uint8_t* at, GLenum type, int i) {
      switch (type) {
        case GL_FLOAT: {
          GLfloat v;
          // Copied with memcpy because a stride or offset may leave the value unaligned.
          std::memcpy(&v, at + 4 * i, 4);
          return v;
        }
        case GL_FIXED: {
          GLfixed v;
          std::memcpy(&v, at + 4 * i, 4);
          return static_cast<GLfloat>(v) / 65536.0f;
        }
        case GL_SHORT: {
          GLshort v;
          std::memcpy(&v, at + 2 * i, 2);
          return v;
        }
        case GL_BYTE: return static_cast<GLbyte>(at[i]);
        default: return at[i];
      }
    }

    Vertex Fetch(GLuint index, const GLfloat* modelview) {
      const uint8_t* v = Address(vertices, index, SizeOf(vertices.type));
      const GLfloat x = Component(v, vertices.type, 0), y = Component(v, vertices.type, 1);
      Vertex out;
      // The matrix is column-major, so 12 and 13 hold the translation. With scale 2 and
      // translation 10, x = 3 becomes 16. z and w are left out, which suits flat drawing only.
      out.x = modelview[0] * x + modelview[4] * y + modelview[12];
      out.y = modelview[1] * x + modelview[5] * y + modelview[13];
      if (colourArray && colours.data != nullptr) {
        const uint8_t* c = Address(colours, index, SizeOf(colours.type));
        for (int i = 0; i < 4; ++i)
          out.rgba[i] = colours.type == GL_UNSIGNED_BYTE ? c[i] : ToByte(Component(c, colours.type, i));
      } else {
        std::memcpy(out.rgba, colour, 4);
      }
      return out;
    }

    void Take(GLenum mode, const std::vector<GLuint>& order) {
      // Without an enabled vertex array GL draws nothing, so such a call is not counted either.
      if (!frame || !vertexArray || order.empty()) return;
      ++frame->m_drawCalls;
      if (texturing || mode == GL_POINTS) {
        ++frame->m_skipped;
        return;
      }
      GLfloat modelview[16];
      // Read anew for each call, since the matrix functions are not wrapped and the matrix may
      // change between draws.
      Real().glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
      std::vector<Vertex> v;
      v.reserve(order.size());
      for (GLuint i : order) v.push_back(Fetch(i, modelview));
      std::vector<Vertex>& tris = frame->m_triangles;
      const std::size_t n = v.size();
      switch (mode) {
        case GL_TRIANGLES:
          // An incomplete last triangle is dropped, as GL does: 7 vertices give 2 triangles.
          for (std::size_t i = 0; i + 2 < n; i += 3) tris.insert(tris.end(), {v[i], v[i + 1], v[i + 2]});
          break;
        case GL_TRIANGLE_STRIP:
          // Odd triangles swap their first two vertices to keep the winding: vertices 0 to 3 give
          // (0, 1, 2) and (2, 1, 3).
          for (std::size_t i = 0; i + 2 < n; ++i)
            if (i % 2 == 0)
              tris.insert(tris.end(), {v[i], v[i + 1], v[i + 2]});
            else
              tris.insert(tris.end(), {v[i + 1], v[i], v[i + 2]});
          break;
        case GL_TRIANGLE_FAN:
          // Each triangle shares the first vertex: 5 vertices give (0, 1, 2), (0, 2, 3) and (0, 3,
          // 4).
          for (std::size_t i = 1; i + 1 < n; ++i) tris.insert(tris.end(), {v[0], v[i], v[i + 1]});
          break;
        case GL_LINES: {
          std::vector<Vertex>& out = LinesOfWidth();
          for (std::size_t i = 0; i + 1 < n; i += 2) out.insert(out.end(), {v[i], v[i + 1]});
          break;
        }
        case GL_LINE_STRIP:
        case GL_LINE_LOOP: {
          std::vector<Vertex>& out = LinesOfWidth();
          for (std::size_t i = 0; i + 1 < n; ++i) out.insert(out.end(), {v[i], v[i + 1]});
          // Closes the loop, so 3 vertices give 3 lines. With 2, the closing line would only
          // repeat the first.
          if (mode == GL_LINE_LOOP && n > 2) out.insert(out.end(), {v[n - 1], v[0]});
          break;
        }
        default: ++frame->m_skipped;
      }
    }
  };

  void Upload() {
    m_triangleBuffer = Make(m_triangles);
    m_lineBuffer = Make(m_lines);
  }
  static GLuint Make(const std::vector<Vertex>& vertices) {
    // Name 0 stands for no geometry; DrawBuffer and Release both pass over it.
    if (vertices.empty()) return 0;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
  }
  static void DrawBuffer(GLuint buffer, GLenum mode, std::size_t first, std::size_t count) {
    if (!buffer || count == 0) return;
    // Must come before the pointer calls, which take their offsets relative to the buffer bound at
    // that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(0));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
  }
  void Release() {
    for (GLuint* b : {&m_triangleBuffer, &m_lineBuffer})
      if (*b) {
        glDeleteBuffers(1, b);
        *b = 0;
      }
    m_triangles.clear();
    m_lines.clear();
    m_lineRuns.clear();
    m_drawCalls = m_skipped = 0;
  }

  // Kept after the upload because the counts are computed from their sizes.
  std::vector<Vertex> m_triangles, m_lines;
  std::vector<LineRun> m_lineRuns;
  GLuint m_triangleBuffer = 0, m_lineBuffer = 0;
  std::size_t m_drawCalls = 0, m_skipped = 0;
};

}  // namespace Bench
