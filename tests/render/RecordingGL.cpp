/*
 * Replaces the GL and EGL function table with fakes that write each call as a text line and keep
 * just enough state to answer later calls. A macro generates a recording function for each table
 * entry, and the constructor then overrides those that must return names, remember pointers or
 * colours, or copy drawn vertices. The fakes are plain functions without access to the object, so
 * the records live in static storage shared by all instances. Constructing a recorder clears the
 * records before installing its table.
 */
#include "RecordingGL.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <tuple>

namespace RndTest {

namespace {

// A const void pointer, such as the vertex data, is written as ptr or null, so the line does not
// depend on an address.
void Put(std::ostringstream& s, const void* p) { s << (p ? "ptr" : "null"); }
void Put(std::ostringstream& s, const char* p) { s << (p ? p : "null"); }
// Without the cast a byte would be streamed as a character instead of a number.
void Put(std::ostringstream& s, unsigned char v) { s << static_cast<int>(v); }
template <class T>
void Put(std::ostringstream& s, T v) {
  s << v;
}

void Record(const char* name) { RecordingGL::Calls().push_back(std::string(name) + "()"); }

// Enums appear as decimal numbers: drawing three vertices as GL_TRIANGLES gives "glDrawArrays(4,
// 0, 3)".
template <class First, class... Rest>
void Record(const char* name, First first, Rest... rest) {
  std::ostringstream s;
  s << name << "(";
  Put(s, first);
  ((s << ", ", Put(s, rest)), ...);
  s << ")";
  RecordingGL::Calls().push_back(s.str());
}

template <class R>
R Default() {
  return R();
}
template <>
void Default<void>() {}

void FakeGenFramebuffers(GLsizei n, GLuint* ids) {
  Record("glGenFramebuffersOES", n);
  // The fixed name 7 lets tests spell out the expected bind and delete lines.
  for (GLsizei i = 0; i < n; ++i) ids[i] = 7;
}
void FakeBindFramebuffer(GLenum t, GLuint f) { Record("glBindFramebufferOES", t, f); }
void FakeFramebufferTexture(GLenum t, GLenum a, GLenum k, GLuint tex, GLint l) {
  Record("glFramebufferTexture2DOES", t, a, k, tex, l);
}
// Only the first name is recorded, or 0 when the count is not positive.
void FakeDeleteFramebuffers(GLsizei n, const GLuint* ids) { Record("glDeleteFramebuffersOES", n, n > 0 ? ids[0] : 0); }
GLenum FakeCheckStatus(GLenum t) {
  Record("glCheckFramebufferStatusOES", t);
  return RecordingGL::FramebufferStatus();
}
void FakeAny() { Record("fboExtra"); }

template <class... T>
void RecordTuple(const char* name, const std::tuple<T...>& t) {
  std::apply([&](auto... a) { Record(name, a...); }, t);
}

// The args entry brings its own parentheses, so make_tuple args expands to a complete call. An
// empty list gives an empty tuple, which selects the Record overload without arguments.
#define RND_REC(ret, name, params, args)      \
  ret Rec_##name params {                     \
    RecordTuple(#name, std::make_tuple args); \
    return Default<ret>();                    \
  }
RND_GL_FUNCTIONS(RND_REC)
#undef RND_REC

__eglMustCastToProperFunctionPointerType RecProcAddress(const char* name) {
  Record("eglGetProcAddress", name);
  if (!std::strcmp(name, "glGenFramebuffersOES"))
    return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&FakeGenFramebuffers);
  if (!std::strcmp(name, "glBindFramebufferOES"))
    return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&FakeBindFramebuffer);
  if (!std::strcmp(name, "glFramebufferTexture2DOES"))
    return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&FakeFramebufferTexture);
  if (!std::strcmp(name, "glDeleteFramebuffersOES"))
    return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&FakeDeleteFramebuffers);
  if (!std::strcmp(name, "glCheckFramebufferStatusOES"))
    return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&FakeCheckStatus);
  // Other names get a fake as well, so no lookup returns null. Calls through it show up as
  // "fboExtra()".
  return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&FakeAny);
}

// The memory is borrowed and read only at glDrawArrays, so it must still be alive then. The stride
// is not kept: elements are read as tightly packed.
struct VertexPointer {
  GLint size = 0;
  GLenum type = 0;
  const void* data = nullptr;
};
VertexPointer& VertexState() {
  static VertexPointer v;
  return v;
}
VertexPointer& ColourState() {
  static VertexPointer c;
  return c;
}
GLfloat* CurrentColour() {
  static GLfloat colour[4] = {1, 1, 1, 1};
  return colour;
}

}  // namespace

std::vector<RecordingGL::Draw>& RecordingGL::Draws() {
  static std::vector<Draw> d;
  return d;
}

// Returned by reference so that a test can assign a failure status.
GLenum& RecordingGL::FramebufferStatus() {
  static GLenum status = GL_FRAMEBUFFER_COMPLETE_OES;
  return status;
}

std::vector<double>& RecordingGL::LastVertices() {
  static std::vector<double> v;
  return v;
}

std::vector<std::string>& RecordingGL::Calls() {
  static std::vector<std::string> calls;
  return calls;
}

RecordingGL::RecordingGL() {
#define RND_SET(ret, name, params, args) m_table.name = &Rec_##name;
  RND_GL_FUNCTIONS(RND_SET)
#undef RND_SET
  m_table.eglGetProcAddress = &RecProcAddress;
  // The generated recorder would leave the caller's array unwritten. Asking for two textures
  // yields 20 and 21; buffers start at 30, which keeps small requests apart in the recorded lines.
  m_table.glGenTextures = [](GLsizei n, GLuint* ids) {
    Record("glGenTextures", n);
    for (GLsizei i = 0; i < n; ++i) ids[i] = static_cast<GLuint>(20 + i);
  };
  m_table.glGenBuffers = [](GLsizei n, GLuint* ids) {
    Record("glGenBuffers", n);
    for (GLsizei i = 0; i < n; ++i) ids[i] = static_cast<GLuint>(30 + i);
  };
  // The current colour, as glColor sets it and glGetFloatv reads it back.
  m_table.glColor4ub = [](GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    Record("glColor4ub", r, g, b, a);
    const GLubyte c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) CurrentColour()[i] = c[i] / 255.0f;
  };
  m_table.glColor4f = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    Record("glColor4f", r, g, b, a);
    const GLfloat c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) CurrentColour()[i] = c[i];
  };
  m_table.glGetFloatv = [](GLenum n, GLfloat* v) {
    Record("glGetFloatv", n, v);
    // Other queries are recorded but leave the output as it was.
    if (n == GL_CURRENT_COLOR) std::copy(CurrentColour(), CurrentColour() + 4, v);
  };
  m_table.glVertexPointer = [](GLint n, GLenum t, GLsizei stride, const void* p) {
    Record("glVertexPointer", n, t, stride, p);
    VertexState() = {n, t, p};
  };
  m_table.glColorPointer = [](GLint n, GLenum t, GLsizei stride, const void* p) {
    Record("glColorPointer", n, t, stride, p);
    ColourState() = {n, t, p};
  };
  m_table.glDrawArrays = [](GLenum m, GLint first, GLsizei count) {
    Record("glDrawArrays", m, first, count);
    const VertexPointer& v = VertexState();
    std::vector<double>& out = RecordingGL::LastVertices();
    out.clear();
    // The destructor runs on every return, so a draw without readable vertices is still added to
    // Draws. It runs after the loop, when LastVertices is complete.
    struct Finish {
      GLenum mode;
      GLint first;
      GLsizei count;
      ~Finish() {
        std::vector<uint8_t> colours;
        const VertexPointer& c = ColourState();
        if (c.data && c.type == GL_UNSIGNED_BYTE && c.size == 4 && count > 0) {
          // Four bytes per vertex: first = 2 and count = 3 copies bytes 8 to 19.
          const uint8_t* bytes = static_cast<const uint8_t*>(c.data) + 4 * first;
          colours.assign(bytes, bytes + 4 * count);
        }
        RecordingGL::Draws().push_back({mode, count, RecordingGL::LastVertices(), colours});
      }
    } finish{m, first, count};
    if (!v.data || count <= 0) return;
    for (GLsizei i = first; i < first + count; ++i)
      for (GLint c = 0; c < v.size; ++c) {
        // GL_FIXED is 16.16 fixed point, so 98304 becomes 1.5. Types other than fixed and float
        // add no coordinates.
        if (v.type == GL_FIXED)
          out.push_back(static_cast<const GLfixed*>(v.data)[i * v.size + c] / 65536.0);
        else if (v.type == GL_FLOAT)
          out.push_back(static_cast<const GLfloat*>(v.data)[i * v.size + c]);
      }
  };
  Calls().clear();
  LastVertices().clear();
  Draws().clear();
  VertexState() = {};
  ColourState() = {};
  FramebufferStatus() = GL_FRAMEBUFFER_COMPLETE_OES;
  // The installed table is a member, so this object must stay in place while installed. Nested
  // recorders have to be destroyed in reverse order to restore the right table.
  m_previous = Rnd::GLFunctions::Install(&m_table);
}

RecordingGL::~RecordingGL() { Rnd::GLFunctions::Install(m_previous); }

// "glColor4" matches both glColor4ub and glColor4f; adding the opening parenthesis selects one
// function.
std::vector<std::string> RecordingGL::Matching(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : Calls())
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

// Passing the previous result plus one finds the next match, which is how the order of calls can
// be checked.
int RecordingGL::Find(const std::string& prefix, size_t from) {
  const auto& c = Calls();
  for (size_t i = from; i < c.size(); ++i)
    if (c[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace RndTest
