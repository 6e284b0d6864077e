/*
 * Gathers the draws of a frame into one list of vertices, colours and indices per thread and hands
 * them to OpenGL as a single indexed draw. Add passes each draw to Take, which copies it, or
 * returns false when the caller has to draw it itself. Flush issues what is held. The renderer
 * calls through the front table, whose guards flush before a call that would alter how held draws
 * look, and so the drawing order is kept. The kit's hooks open and close the frames.
 */
#include "render/DrawBatch.h"

#include "render/FloatVertices.h"
#include "render/GLFunctions.h"

#include "platform/guikit/CGfxWrapGL.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Rnd {

namespace {

// The most vertices one held draw indexes with 16-bit indices.
constexpr std::size_t MaxVertices = 65535;

// Each thread draws in its own context: it holds its own draws.
struct State {
  // Depth of open frames: draws are taken only while it is above zero.
  int frames = 0;
  bool pending = false;
  bool lines = false;
  GLfloat lineWidth = 1;
  std::vector<GLfloat> vertices;  // x, y per vertex
  std::vector<GLubyte> colours;   // r, g, b, a per vertex
  std::vector<uint16_t> indices;
  std::size_t flushes = 0;
  // While draws are held, the state they are drawn in stays as it was
  // when the first was taken (whatever would change it hands them over
  // first), so what the renderer asks about it again and again is
  // answered from here.
  struct Answer {
    GLenum name;
    int count;
    // Sized for a 4 by 4 matrix. Integer answers are stored here too; a float holds them exactly
    // up to 2^24.
    GLfloat values[16];
  };
  std::vector<std::pair<GLenum, GLboolean>> enabled;
  std::vector<Answer> integers, floats;
  void Forget() {
    enabled.clear();
    integers.clear();
    floats.clear();
  }
};

State& S() {
  thread_local State s;
  return s;
}

const GLFunctions& Under() { return GLFunctions::Current(); }
bool Held() { return S().pending; }

bool IsLineMode(GLenum mode) { return mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP; }
bool IsTriangleMode(GLenum mode) {
  return mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN;
}

// The byte whose value OpenGL turns into exactly this colour component.
bool AsByte(GLfloat c, GLubyte& byte) {
  // Written so that NaN fails as well. 1.0 gives 255 and passes; 0.5 rounds to 128, but 128 / 255
  // is about 0.502, so it has no byte.
  if (!(c >= 0 && c <= 1)) return false;
  const long k = std::lround(c * 255.0f);
  byte = static_cast<GLubyte>(k);
  return static_cast<float>(k) / 255.0f == c;
}

// ------------------------------------------------------------ the front
// The table the renderer calls forwards every call to the table in use.
// While draws are held, queries, colours and the matrix selector pass; a
// call that sets what is already set does nothing; any other call hands
// the held draws over first.

#define RND_GUARD_FLUSHING(ret, name, params, args) \
  ret Flushing_##name params {                      \
    if (Held()) DrawBatch::Flush();                 \
    return GLFunctions::Current().name args;        \
  }
// One flushing version is made for every function of the table, so a function added to the list
// hands held draws over first until MakeGuard gives it something else.
RND_GL_FUNCTIONS(RND_GUARD_FLUSHING)
#undef RND_GUARD_FLUSHING

#define RND_GUARD_PASSING(ret, name, params, args) \
  [[maybe_unused]] ret Passing_##name params { return Under().name args; }
RND_GL_FUNCTIONS(RND_GUARD_PASSING)
#undef RND_GUARD_PASSING

GLboolean CachedIsEnabled(GLenum cap) {
  // Answers are kept only while draws are held. At other times state changes go straight through
  // without clearing them, and a kept answer would go stale.
  if (!Held()) return Under().glIsEnabled(cap);
  State& s = S();
  for (const auto& e : s.enabled)
    if (e.first == cap) return e.second;
  const GLboolean on = Under().glIsEnabled(cap);
  s.enabled.emplace_back(cap, on);
  return on;
}

// The state values asked for per shape; colours, line widths and the
// matrix selector change while draws are held and are always asked anew.
int IntegerCount(GLenum name) {
  switch (name) {
    case GL_BLEND_SRC:
    case GL_BLEND_DST: return 1;
    case GL_SCISSOR_BOX:
    case GL_VIEWPORT: return 4;
    default: return 0;
  }
}

int FloatCount(GLenum name) { return name == GL_PROJECTION_MATRIX || name == GL_MODELVIEW_MATRIX ? 16 : 0; }

template <class T>
void Cached(std::vector<State::Answer>& answers, GLenum name, int count, T* out, void (*ask)(GLenum, T*)) {
  for (const State::Answer& a : answers)
    if (a.name == name) {
      for (int i = 0; i < count; ++i) out[i] = static_cast<T>(a.values[i]);
      return;
    }
  T values[16] = {};
  // Asked into a local array with room for 16 values, then stored, so the next query of this name
  // stays out of the driver until Flush forgets the answers.
  ask(name, values);
  State::Answer a{name, count, {}};
  for (int i = 0; i < count; ++i) {
    a.values[i] = static_cast<GLfloat>(values[i]);
    out[i] = values[i];
  }
  answers.push_back(a);
}

void CachedGetIntegerv(GLenum name, GLint* out) {
  const int count = IntegerCount(name);
  // A count of 0 marks a name that is not kept, so its query goes straight to the driver.
  if (!Held() || count == 0) return Under().glGetIntegerv(name, out);
  Cached(S().integers, name, count, out, Under().glGetIntegerv);
}

void CachedGetFloatv(GLenum name, GLfloat* out) {
  const int count = FloatCount(name);
  if (!Held() || count == 0) return Under().glGetFloatv(name, out);
  Cached(S().floats, name, count, out, Under().glGetFloatv);
}

// Switches a capability or client array on or off through set, unless it
// is so already.
void GuardSwitch(GLenum cap, bool on, void (*GLFunctions::*set)(GLenum)) {
  if (!Held()) return (Under().*set)(cap);
  // A redundant switch ends here and the batch goes on growing. A real one flushes first, which
  // also drops the kept answer that is about to become wrong.
  if ((CachedIsEnabled(cap) != GL_FALSE) == on) return;
  DrawBatch::Flush();
  (GLFunctions::Current().*set)(cap);
}

void GuardEnable(GLenum cap) { GuardSwitch(cap, true, &GLFunctions::glEnable); }
void GuardDisable(GLenum cap) { GuardSwitch(cap, false, &GLFunctions::glDisable); }
void GuardEnableClientState(GLenum array) { GuardSwitch(array, true, &GLFunctions::glEnableClientState); }
void GuardDisableClientState(GLenum array) { GuardSwitch(array, false, &GLFunctions::glDisableClientState); }

void GuardBlendFunc(GLenum s, GLenum d) {
  if (!Held()) return Under().glBlendFunc(s, d);
  GLint src = 0, dst = 0;
  CachedGetIntegerv(GL_BLEND_SRC, &src);
  CachedGetIntegerv(GL_BLEND_DST, &dst);
  if (static_cast<GLenum>(src) == s && static_cast<GLenum>(dst) == d) return;
  DrawBatch::Flush();
  GLFunctions::Current().glBlendFunc(s, d);
}

void GuardScissor(GLint x, GLint y, GLsizei w, GLsizei h) {
  if (!Held()) return Under().glScissor(x, y, w, h);
  GLint box[4] = {-1, -1, -1, -1};
  CachedGetIntegerv(GL_SCISSOR_BOX, box);
  if (box[0] == x && box[1] == y && box[2] == w && box[3] == h) return;
  DrawBatch::Flush();
  GLFunctions::Current().glScissor(x, y, w, h);
}

// The width matters to held lines only.
void GuardLineWidth(GLfloat w) {
  if (!Held()) return Under().glLineWidth(w);
  // Held triangles let the new width pass without a flush. Held lines were taken at S().lineWidth
  // and must be drawn before it changes.
  if (S().lines && w != S().lineWidth) DrawBatch::Flush();
  GLFunctions::Current().glLineWidth(w);
}

void GuardLineWidthx(GLfixed w) {
  if (!Held()) return Under().glLineWidthx(w);
  // The fixed-point width has 16 fraction bits: 98304 / 65536 is 1.5, which compares directly with
  // the float width.
  if (S().lines && static_cast<GLfloat>(w) / 65536.0f != S().lineWidth) DrawBatch::Flush();
  GLFunctions::Current().glLineWidthx(w);
}

// A draw that comes while draws are held set its arrays before they were
// held (setting them since would have handed them over): they are put back
// after the held draw, which draws from its own.
class ArraysKept {
 public:
  // The pointers are read before the flush, which sets vertex and colour pointers of its own.
  ArraysKept() : m_vertex(GL_VERTEX_ARRAY), m_colour(GL_COLOR_ARRAY) {
    Under().glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_bound);
  }
  ~ArraysKept() {
    const GLFunctions& g = GLFunctions::Current();
    m_vertex.Restore(g, g.glVertexPointer);
    m_colour.Restore(g, g.glColorPointer);
    // Bound last, because restoring a pointer binds that pointer's own buffer.
    g.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_bound));
  }
  ArraysKept(const ArraysKept&) = delete;
  ArraysKept& operator=(const ArraysKept&) = delete;

 private:
  struct Pointer {
    explicit Pointer(GLenum array) {
      const GLFunctions& g = Under();
      enabled = g.glIsEnabled(array) != 0;
      // The pointer of a disabled array is neither read nor put back.
      if (!enabled) return;
      const bool vertex = array == GL_VERTEX_ARRAY;
      g.glGetIntegerv(vertex ? GL_VERTEX_ARRAY_SIZE : GL_COLOR_ARRAY_SIZE, &size);
      g.glGetIntegerv(vertex ? GL_VERTEX_ARRAY_TYPE : GL_COLOR_ARRAY_TYPE, &type);
      g.glGetIntegerv(vertex ? GL_VERTEX_ARRAY_STRIDE : GL_COLOR_ARRAY_STRIDE, &stride);
      g.glGetIntegerv(vertex ? GL_VERTEX_ARRAY_BUFFER_BINDING : GL_COLOR_ARRAY_BUFFER_BINDING, &buffer);
      g.glGetPointerv(vertex ? GL_VERTEX_ARRAY_POINTER : GL_COLOR_ARRAY_POINTER, &pointer);
    }
    void Restore(const GLFunctions& g, void (*set)(GLint, GLenum, GLsizei, const void*)) const {
      if (!enabled) return;
      // OpenGL ties a pointer to the buffer bound when it is set, so the buffer must be bound
      // first; the pointer is then an offset into it, or a client address when the buffer is 0.
      g.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
      set(size, static_cast<GLenum>(type), stride, pointer);
    }
    bool enabled = false;
    GLint size = 0, type = 0, stride = 0, buffer = 0;
    void* pointer = nullptr;
  };
  Pointer m_vertex, m_colour;
  GLint m_bound = 0;
};

void GuardDrawArrays(GLenum m, GLint f, GLsizei c) {
  if (!Held()) return Under().glDrawArrays(m, f, c);
  {
    // The inner scope ends before the draw below, so the caller's arrays are back in place when it
    // runs. Flushing first keeps the held draws underneath this one.
    ArraysKept kept;
    DrawBatch::Flush();
  }
  GLFunctions::Current().glDrawArrays(m, f, c);
}

void GuardDrawElements(GLenum m, GLsizei c, GLenum t, const void* i) {
  if (!Held()) return Under().glDrawElements(m, c, t, i);
  {
    ArraysKept kept;
    DrawBatch::Flush();
  }
  GLFunctions::Current().glDrawElements(m, c, t, i);
}

void MakeGuard(GLFunctions& t) {
#define RND_GUARD_SET(ret, name, params, args) t.name = &Flushing_##name;
  // Every entry starts as a flushing one, and the assignments after this replace those that may
  // pass or can be decided more cheaply. The order matters: run later, this would overwrite them.
  RND_GL_FUNCTIONS(RND_GUARD_SET)
#undef RND_GUARD_SET
#define RND_GUARD_PASS(name) t.name = &Passing_##name;
  RND_GUARD_PASS(glGetPointerv)
  RND_GUARD_PASS(glGetError)
  RND_GUARD_PASS(glColor4ub)
  RND_GUARD_PASS(glColor4f)
  RND_GUARD_PASS(glMatrixMode)
  RND_GUARD_PASS(eglGetCurrentDisplay)
  RND_GUARD_PASS(eglGetCurrentContext)
  RND_GUARD_PASS(eglGetCurrentSurface)
  RND_GUARD_PASS(eglGetError)
  RND_GUARD_PASS(eglQuerySurface)
  RND_GUARD_PASS(eglGetProcAddress)
  RND_GUARD_PASS(eglChooseConfig)
#undef RND_GUARD_PASS
  t.glIsEnabled = &CachedIsEnabled;
  t.glGetIntegerv = &CachedGetIntegerv;
  t.glGetFloatv = &CachedGetFloatv;
  t.glEnable = &GuardEnable;
  t.glDisable = &GuardDisable;
  t.glEnableClientState = &GuardEnableClientState;
  t.glDisableClientState = &GuardDisableClientState;
  t.glBlendFunc = &GuardBlendFunc;
  t.glScissor = &GuardScissor;
  t.glLineWidth = &GuardLineWidth;
  t.glLineWidthx = &GuardLineWidthx;
  t.glDrawArrays = &GuardDrawArrays;
  t.glDrawElements = &GuardDrawElements;
}

const GLFunctions& FrontTable() {
  // Built once and shared by all threads. That works because the entries are plain functions that
  // look up the calling thread's own state.
  static const GLFunctions table = [] {
    GLFunctions t;
    MakeGuard(t);
    return t;
  }();
  return table;
}

// The kit's own GL drawing and its frames.
void KitFlush() { DrawBatch::Flush(); }
void KitFrameStarted() { DrawBatch::BeginFrame(); }
void KitFrameEnded() { DrawBatch::EndFrame(); }

// Registers the hooks during static initialisation, so the kit's frames reach this batch without a
// call from elsewhere.
const bool kitHooked = [] {
  CGfxWrapGL::SetDeferredDrawing({&KitFlush, &KitFrameStarted, &KitFrameEnded});
  return true;
}();

}  // namespace

void DrawBatch::BeginFrame() {
  (void)kitHooked;
  ++S().frames;
}

void DrawBatch::EndFrame() {
  State& s = S();
  // Flushes at the end of an inner frame too, before the depth drops, so no draw stays held once
  // the last frame has closed.
  Flush();
  if (s.frames > 0) --s.frames;
}

const GLFunctions& GLFunctions::Front() { return FrontTable(); }

// Remembers the depth and sets it to 0, so that Take refuses draws and callers draw directly for
// as long as this object lives. The destructor puts the remembered depth back, whatever it has
// become meanwhile.
DrawBatch::Unbatched::Unbatched() : m_frames(S().frames) {
  Flush();
  S().frames = 0;
}

DrawBatch::Unbatched::~Unbatched() { S().frames = m_frames; }

bool DrawBatch::Open() { return S().frames > 0; }

bool DrawBatch::Pending() { return S().pending; }

std::size_t DrawBatch::FlushCount() { return S().flushes; }

bool DrawBatch::Add(GLenum mode, const GLfloat* vertices, const GLubyte* colours, std::size_t count,
                    const uint16_t* indices, std::size_t indexCount) {
  return Take(mode, vertices, nullptr, colours, count, indices, indexCount);
}

bool DrawBatch::Add(GLenum mode, const FxPoint* points, const GLubyte* colours, std::size_t count,
                    const uint16_t* indices, std::size_t indexCount) {
  return Take(mode, nullptr, points, colours, count, indices, indexCount);
}

bool DrawBatch::Take(GLenum mode, const GLfloat* vertices, const FxPoint* points, const GLubyte* colours,
                     std::size_t count, const uint16_t* indices, std::size_t indexCount) {
  State& s = S();
  if (s.frames == 0) return false;
  const bool lines = IsLineMode(mode);
  // Other modes, such as points, are left to the caller. What is held goes out first, or the
  // caller's direct draw would land beneath it.
  if (!lines && !IsTriangleMode(mode)) {
    Flush();
    return false;
  }
  const GLFunctions& g = Under();
  GLubyte current[4] = {0, 0, 0, 0};
  // The current colour is read now and copied per vertex below, which is why later colour calls
  // may pass without a flush. A colour that bytes cannot hold exactly is refused, so that no pixel
  // changes.
  if (!colours) {
    GLfloat c[4] = {0, 0, 0, 0};
    g.glGetFloatv(GL_CURRENT_COLOR, c);
    if (!AsByte(c[0], current[0]) || !AsByte(c[1], current[1]) || !AsByte(c[2], current[2]) ||
        !AsByte(c[3], current[3])) {
      Flush();
      return false;
    }
  }
  GLfloat width = 1;
  if (lines) g.glGetFloatv(GL_LINE_WIDTH, &width);
  // One draw call can hold only one kind of primitive and one line width, and its vertices must
  // stay within 16-bit indices. With 65000 held, a draw of 600 would make 65600, so the held ones
  // go out first.
  if (s.pending && (s.lines != lines || (lines && width != s.lineWidth) || s.vertices.size() / 2 + count > MaxVertices))
    Flush();
  // Too large even for an empty batch. Anything held has just been flushed by the test above, so
  // the caller can draw at once.
  if (count > MaxVertices) return false;
  const std::size_t n = indices ? indexCount : count;
  if (n == 0 || count == 0) return true;  // draws nothing

  // The first draw of a batch fixes its kind and line width; later ones were checked against both
  // above.
  if (!s.pending) {
    s.pending = true;
    s.lines = lines;
    s.lineWidth = width;
  }

  // This draw's vertices go behind those already held. With 8 floats held the base is 4, and the
  // draw's own index 2 becomes 6.
  const uint16_t base = static_cast<uint16_t>(s.vertices.size() / 2);
  if (vertices) {
    s.vertices.insert(s.vertices.end(), vertices, vertices + 2 * count);
  } else {
    const std::size_t from = s.vertices.size();
    s.vertices.resize(from + 2 * count);
    GLfloat* to = &s.vertices[from];
    for (std::size_t i = 0; i < count; ++i) {
      *to++ = VertexFloat(points[i].x);
      *to++ = VertexFloat(points[i].y);
    }
  }
  const std::size_t at = s.colours.size();
  s.colours.resize(at + 4 * count);
  if (colours) {
    std::memcpy(&s.colours[at], colours, 4 * count);
  } else {
    // Copied as one word in both directions, so the byte order r, g, b, a survives on any machine.
    uint32_t word;
    std::memcpy(&word, current, 4);
    GLubyte* to = &s.colours[at];
    for (std::size_t i = 0; i < count; ++i, to += 4) std::memcpy(to, &word, 4);
  }
  // The triangles and lines in the order and with the vertex order in
  // which the driver splits each mode (the last vertex provoking).
  std::size_t made = 0;
  // Must equal exactly what the loops below write, since they store through a bare pointer. Five
  // vertices give 9 indices as a strip or fan and 8 as a line strip. The tests on n keep the
  // unsigned subtraction from wrapping at n = 1; n = 0 has already returned.
  switch (mode) {
    case GL_TRIANGLES: made = n / 3 * 3; break;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN: made = n >= 3 ? 3 * (n - 2) : 0; break;
    case GL_LINES: made = n / 2 * 2; break;
    case GL_LINE_STRIP: made = 2 * (n - 1); break;
    default: made = n >= 2 ? 2 * n : 0; break;  // a loop
  }
  const std::size_t first = s.indices.size();
  s.indices.resize(first + made);
  uint16_t* out = s.indices.data() + first;
  // Turns a position within this draw into an index of the whole batch, going through the caller's
  // index list when there is one.
  auto v = [&](std::size_t k) { return static_cast<uint16_t>(base + (indices ? indices[k] : k)); };
  switch (mode) {
    case GL_TRIANGLES:
      for (std::size_t i = 0; i + 2 < n; i += 3) *out++ = v(i), *out++ = v(i + 1), *out++ = v(i + 2);
      break;
    case GL_TRIANGLE_STRIP:
      // Every second triangle swaps its first two vertices to keep the winding the same: four
      // vertices give 0, 1, 2 and then 2, 1, 3.
      for (std::size_t i = 2; i < n; ++i)
        if (i % 2 == 0)
          *out++ = v(i - 2), *out++ = v(i - 1), *out++ = v(i);
        else
          *out++ = v(i - 1), *out++ = v(i - 2), *out++ = v(i);
      break;
    case GL_TRIANGLE_FAN:
      for (std::size_t i = 2; i < n; ++i) *out++ = v(0), *out++ = v(i - 1), *out++ = v(i);
      break;
    case GL_LINES:
      for (std::size_t i = 0; i + 1 < n; i += 2) *out++ = v(i), *out++ = v(i + 1);
      break;
    default:  // strips and loops
      for (std::size_t i = 1; i < n; ++i) *out++ = v(i - 1), *out++ = v(i);
      if (mode == GL_LINE_LOOP && n >= 2) *out++ = v(n - 1), *out++ = v(0);
      break;
  }
  return true;
}

void DrawBatch::Flush() {
  State& s = S();
  if (!s.pending) return;
  s.pending = false;
  s.Forget();
  ++s.flushes;
  // The table in use and not the front one, whose guards are meant for the renderer's calls.
  const GLFunctions& g = GLFunctions::Current();
  // Draws too short to form a shape, such as two vertices of GL_TRIANGLES, leave vertices but no
  // indices, and there is nothing to issue.
  if (!s.indices.empty()) {
    GLint bound = 0;
    g.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    // With a buffer bound, the addresses set below would be taken as offsets into it.
    if (bound != 0) g.glBindBuffer(GL_ARRAY_BUFFER, 0);
    const bool vertexArray = g.glIsEnabled(GL_VERTEX_ARRAY) != 0;
    const bool colourArray = g.glIsEnabled(GL_COLOR_ARRAY) != 0;
    if (!vertexArray) g.glEnableClientState(GL_VERTEX_ARRAY);
    if (!colourArray) g.glEnableClientState(GL_COLOR_ARRAY);
    g.glVertexPointer(2, GL_FLOAT, 0, s.vertices.data());
    g.glColorPointer(4, GL_UNSIGNED_BYTE, 0, s.colours.data());
    g.glDrawElements(s.lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(s.indices.size()), GL_UNSIGNED_SHORT,
                     s.indices.data());
    // Both arrays and the binding return to what they were, but the pointers do not; ArraysKept
    // takes care of those where a draw still needs them.
    if (!colourArray) g.glDisableClientState(GL_COLOR_ARRAY);
    if (!vertexArray) g.glDisableClientState(GL_VERTEX_ARRAY);
    if (bound != 0) g.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
  }
  // OpenGL has read client memory by the time the draw call returns, so the lists can be emptied.
  // They keep their capacity for the next batch.
  s.vertices.clear();
  s.colours.clear();
  s.indices.clear();
}

}  // namespace Rnd
