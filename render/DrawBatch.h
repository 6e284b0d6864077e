// Consecutive draws of a frame that share all their state go to OpenGL ES
// as one draw call: on llvmpipe each draw call and each change of state
// costs more than many of the small shapes a screen is made of.
//
// While a frame is open, untextured triangles and lines drawn from client
// memory (colour per vertex) are held in one vertex array, as indexed
// triangles or lines in exactly the vertex order in which the driver splits
// the strips, fans and loops they came as, so every pixel stays the same.
// The held draw goes to the driver before anything that could change what
// it draws or shows: every call through the renderer's function table that
// is not a query or does not change state (a colour, the matrix selector, a
// line width for triangles, an enable or blend factor set to what it is),
// every direct draw of the GUI kit, any read-back, a change of render
// target, the end of the frame and the swap. Outside a frame every draw goes
// to the driver at once, as it comes.
#pragma once

#include "render/Fixed.h"

#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>

namespace Rnd {

class DrawBatch {
 public:
  // Frames nest; draws are held only while at least one is open. The end
  // of the outermost frame hands over what is held.
  static void BeginFrame();
  static void EndFrame();
  // Whether draws are held now (a frame is open).
  static bool Open();
  // Opens a frame for its lifetime.
  class Frame {
   public:
    Frame() { BeginFrame(); }
    ~Frame() { EndFrame(); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
  };

  // Hands over what is held and draws everything at once for its
  // lifetime: for work that reaches GL past the renderer's function table
  // (a framebuffer of its own) or changes state in ways the table does
  // not see.
  class Unbatched {
   public:
    Unbatched();
    ~Unbatched();
    Unbatched(const Unbatched&) = delete;
    Unbatched& operator=(const Unbatched&) = delete;

   private:
    int m_frames;
  };

  // Takes a draw of count vertices (x, y floats) in mode, with a colour per
  // vertex (r, g, b, a bytes) or, with colours null, the current colour
  // for all; indices (indexCount of them) select the vertices as
  // glDrawElements does, or null for glDrawArrays' order. Returns false
  // when the draw is not taken (no frame open, a mode or colour it does
  // not hold): the caller then draws it itself, and anything held has been
  // handed over first.
  static bool Add(GLenum mode, const GLfloat* vertices, const GLubyte* colours, std::size_t count,
                  const uint16_t* indices = nullptr, std::size_t indexCount = 0);
  // The same for 16.16 points, converted as the driver converts them.
  static bool Add(GLenum mode, const FxPoint* points, const GLubyte* colours, std::size_t count,
                  const uint16_t* indices = nullptr, std::size_t indexCount = 0);

  // Hands what is held to the driver now.
  static void Flush();
  // Whether a draw is held.
  static bool Pending();
  // Draw calls handed to the driver since the start (for tests).
  static std::size_t FlushCount();

 private:
  static bool Take(GLenum mode, const GLfloat* vertices, const FxPoint* points, const GLubyte* colours,
                   std::size_t count, const uint16_t* indices, std::size_t indexCount);
};

}  // namespace Rnd
