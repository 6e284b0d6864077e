// Off-screen OpenGL ES 1.1 context for pixel tests: Mesa's surfaceless
// platform with a pbuffer surface of the requested size.
#pragma once

#include <EGL/egl.h>
#include <cstdint>
#include <string>
#include <vector>

namespace RndTest {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

class GLTestContext {
 public:
  GLTestContext(int width, int height);
  ~GLTestContext();
  bool Ok() const { return m_ok; }
  const std::string& Error() const { return m_error; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  void Clear(float r, float g, float b, float a);
  // Reads the frame with row 0 at the top (screen coordinates).
  void Read();
  Rgba At(int x, int y) const;
  // Pixels whose colour is within tolerance of c.
  int Count(const Rgba& c, int tolerance = 8) const;
  int CountIn(int x1, int y1, int x2, int y2, const Rgba& c, int tolerance = 8) const;
  bool Near(int x, int y, const Rgba& c, int tolerance = 8) const;
  // The last read frame, RGBA, row 0 at the top.
  const std::vector<uint8_t>& Pixels() const { return m_pixels; }
  // Writes the last read frame as PNG.
  bool SavePng(const std::string& path) const;

 private:
  int m_width, m_height;
  bool m_ok = false;
  std::string m_error;
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
  EGLSurface m_surface = EGL_NO_SURFACE;
  std::vector<uint8_t> m_pixels;
};

// Directory for images of failed pixel tests (created on demand).
std::string FailureImageDir();

}  // namespace RndTest
