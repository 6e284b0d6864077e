/*
 * Sets up an EGL pbuffer with an OpenGL ES 1 context, so that tests can draw without a window and
 * look at the pixels. The constructor makes the context current or leaves an error text, which
 * callers check through Ok before they draw. Read copies the frame into m_pixels, and the lookups,
 * counts and PNG output work on that copy, so later drawing shows up in them after another Read.
 */
#include "GLTestContext.h"

#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <sys/stat.h>

namespace RndTest {

// Each failing step stores its reason and returns with m_ok still false; handles not reached keep
// their EGL_NO_ values, which the destructor relies on.
GLTestContext::GLTestContext(int width, int height) : m_width(width), m_height(height) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay) m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (m_display == EGL_NO_DISPLAY) {
    m_error = "no surfaceless EGL display";
    return;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(m_display, &major, &minor)) {
    m_error = "eglInitialize failed";
    return;
  }
  // The sizes are minimums, and the stencil bits are there for drawing that needs a stencil
  // buffer.
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_ES_BIT,
                               EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_STENCIL_SIZE,
                               8,
                               EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // EGL reports success even when no config matches, hence the extra test of count.
  if (!eglChooseConfig(m_display, attributes, &config, 1, &count) || count < 1) {
    m_error = "no pbuffer config";
    return;
  }
  // The bound API decides what kind of context eglCreateContext makes, so this comes first.
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
  m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttributes);
  if (m_context == EGL_NO_CONTEXT || m_surface == EGL_NO_SURFACE ||
      !eglMakeCurrent(m_display, m_surface, m_surface, m_context)) {
    m_error = "no OpenGL ES 1.1 context";
    return;
  }
  m_ok = true;
}

GLTestContext::~GLTestContext() {
  if (m_display == EGL_NO_DISPLAY) return;
  // Released first, because EGL puts off destroying a context or surface while it is current.
  eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
  if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
}

void GLTestContext::Clear(float r, float g, float b, float a) {
  // glClear respects the scissor box, so a leftover one would keep old pixels outside it. The test
  // stays disabled afterwards.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GLTestContext::Read() {
  glFinish();
  std::vector<uint8_t> raw(static_cast<size_t>(m_width) * m_height * 4);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  m_pixels.resize(raw.size());
  const size_t row = static_cast<size_t>(m_width) * 4;
  // OpenGL returns the bottom row first, so rows are swapped: with height 480, row 0 comes from
  // raw row 479.
  for (int y = 0; y < m_height; ++y)
    std::copy(raw.begin() + (m_height - 1 - y) * row, raw.begin() + (m_height - y) * row, m_pixels.begin() + y * row);
}

// Outside the frame, or before the first Read, the result is all zeros, which Near and CountIn
// take for black.
Rgba GLTestContext::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty()) return {};
  const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Alpha is not compared. The channels are promoted to int, so differences may be negative before
// abs.
bool GLTestContext::Near(int x, int y, const Rgba& c, int tolerance) const {
  const Rgba p = At(x, y);
  return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
}

// The right and bottom edges are excluded: x from 10 to 20 covers ten columns, and an empty or
// reversed rectangle counts 0.
int GLTestContext::CountIn(int x1, int y1, int x2, int y2, const Rgba& c, int tolerance) const {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (Near(x, y, c, tolerance)) ++n;
  return n;
}

int GLTestContext::Count(const Rgba& c, int tolerance) const { return CountIn(0, 0, m_width, m_height, c, tolerance); }

// Needs a frame from Read, as the rows are taken straight from m_pixels.
bool GLTestContext::SavePng(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this has to precede the writing calls. A partly
  // written file stays on disk.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < m_height; ++y)
    png_write_row(png, const_cast<png_bytep>(&m_pixels[static_cast<size_t>(y) * m_width * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

std::string FailureImageDir() {
  // The environment variable takes precedence over the build directory. One level is created, so
  // the parent must exist.
  const char* env = std::getenv("KAVENO_RENDER_FAILURE_DIR");
  std::string dir = env ? env : std::string(KAVENO_TEST_BINARY_DIR) + "/render-failures";
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

}  // namespace RndTest
