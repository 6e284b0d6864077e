// The list of every EGL and OpenGL ES entry point the renderer calls, as an
// X-macro: X(return type, name, (parameters), (arguments)). The function
// table and the recording table of the tests are both generated from it.
#pragma once

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

// Lists each entry point once, so that the code generated from it cannot drift apart. GLFunctions
// expands the rows twice: in its body for the pointer members, and in Real() to set each member to
// the library function of the same name. The glEnable row thus gives a void pointer member taking
// a GLenum, then t.glEnable = &::glEnable. Return type and parameters must therefore match the
// library's declaration, or Real() does not compile. The parentheses keep a parameter list
// together as one macro argument, and the last column repeats the parameter names in call order.
// GLBufferTable takes its pointer types from these members.
#define RND_GL_FUNCTIONS(X)                                                                                           \
  X(void, glEnable, (GLenum cap), (cap))                                                                              \
  X(void, glDisable, (GLenum cap), (cap))                                                                             \
  X(GLboolean, glIsEnabled, (GLenum cap), (cap))                                                                      \
  X(void, glBlendFunc, (GLenum s, GLenum d), (s, d))                                                                  \
  X(void, glColor4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))                                     \
  X(void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                                      \
  X(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                            \
  X(void, glLineWidth, (GLfloat w), (w))                                                                              \
  X(void, glLineWidthx, (GLfixed w), (w))                                                                             \
  X(void, glMatrixMode, (GLenum m), (m))                                                                              \
  X(void, glPushMatrix, (), ())                                                                                       \
  X(void, glPopMatrix, (), ())                                                                                        \
  X(void, glLoadIdentity, (), ())                                                                                     \
  X(void, glOrthox, (GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f), (l, r, b, t, n, f))           \
  X(void, glTranslatex, (GLfixed x, GLfixed y, GLfixed z), (x, y, z))                                                 \
  X(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                                 \
  X(void, glRotatex, (GLfixed a, GLfixed x, GLfixed y, GLfixed z), (a, x, y, z))                                      \
  X(void, glMultMatrixx, (const GLfixed* m), (m))                                                                     \
  X(void, glLoadMatrixx, (const GLfixed* m), (m))                                                                     \
  X(void, glEnableClientState, (GLenum a), (a))                                                                       \
  X(void, glDisableClientState, (GLenum a), (a))                                                                      \
  X(void, glVertexPointer, (GLint n, GLenum t, GLsizei s, const void* p), (n, t, s, p))                               \
  X(void, glColorPointer, (GLint n, GLenum t, GLsizei s, const void* p), (n, t, s, p))                                \
  X(void, glTexCoordPointer, (GLint n, GLenum t, GLsizei s, const void* p), (n, t, s, p))                             \
  X(void, glDrawArrays, (GLenum m, GLint f, GLsizei c), (m, f, c))                                                    \
  X(void, glDrawElements, (GLenum m, GLsizei c, GLenum t, const void* i), (m, c, t, i))                               \
  X(void, glGenTextures, (GLsizei n, GLuint * t), (n, t))                                                             \
  X(void, glDeleteTextures, (GLsizei n, const GLuint* t), (n, t))                                                     \
  X(void, glBindTexture, (GLenum k, GLuint t), (k, t))                                                                \
  X(void, glTexImage2D,                                                                                               \
    (GLenum k, GLint l, GLint fi, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum t, const void* p),                  \
    (k, l, fi, w, h, b, f, t, p))                                                                                     \
  X(void, glTexParameteri, (GLenum k, GLenum p, GLint v), (k, p, v))                                                  \
  X(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                                   \
  X(void, glClearStencil, (GLint s), (s))                                                                             \
  X(void, glClear, (GLbitfield m), (m))                                                                               \
  X(void, glReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* p), (x, y, w, h, f, t, p)) \
  X(void, glGetIntegerv, (GLenum n, GLint * v), (n, v))                                                               \
  X(void, glGetFloatv, (GLenum n, GLfloat * v), (n, v))                                                               \
  X(void, glGetPointerv, (GLenum n, void** v), (n, v))                                                                \
  X(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                         \
  X(void, glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                          \
  X(GLenum, glGetError, (), ())                                                                                       \
  X(void, glFinish, (), ())                                                                                           \
  X(void, glActiveTexture, (GLenum t), (t))                                                                           \
  X(void, glClientActiveTexture, (GLenum t), (t))                                                                     \
  X(void, glBindBuffer, (GLenum k, GLuint b), (k, b))                                                                 \
  X(void, glDeleteBuffers, (GLsizei n, const GLuint* b), (n, b))                                                      \
  X(void, glGenBuffers, (GLsizei n, GLuint * b), (n, b))                                                              \
  X(void, glBufferData, (GLenum k, GLsizeiptr s, const void* d, GLenum u), (k, s, d, u))                              \
  X(void, glBufferSubData, (GLenum k, GLintptr o, GLsizeiptr s, const void* d), (k, o, s, d))                         \
  X(EGLDisplay, eglGetCurrentDisplay, (), ())                                                                         \
  X(EGLContext, eglGetCurrentContext, (), ())                                                                         \
  X(EGLBoolean, eglChooseConfig, (EGLDisplay d, const EGLint* a, EGLConfig* c, EGLint n, EGLint* cn),                 \
    (d, a, c, n, cn))                                                                                                 \
  X(EGLint, eglGetError, (), ())                                                                                      \
  X(EGLSurface, eglGetCurrentSurface, (EGLint which), (which))                                                        \
  X(EGLBoolean, eglQuerySurface, (EGLDisplay d, EGLSurface s, EGLint a, EGLint * v), (d, s, a, v))                    \
  X(__eglMustCastToProperFunctionPointerType, eglGetProcAddress, (const char* name), (name))                          \
  X(EGLBoolean, eglMakeCurrent, (EGLDisplay d, EGLSurface r, EGLSurface w, EGLContext c), (d, r, w, c))               \
  X(EGLBoolean, eglDestroyContext, (EGLDisplay d, EGLContext c), (d, c))                                              \
  X(EGLBoolean, eglDestroySurface, (EGLDisplay d, EGLSurface s), (d, s))
