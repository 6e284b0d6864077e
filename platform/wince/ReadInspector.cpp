#include "platform/wince/ReadInspector.h"

#include <openssl/ssl.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>

namespace wince {

namespace {

thread_local ReadInspector t_inspector = nullptr;
// The TLS connection whose last read the inspector held back: whoever read
// it asks next why nothing came, and hears that more has to be read (until
// the thread's next read through TLS).
thread_local const SSL* t_heldSsl = nullptr;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void SetReadInspector(ReadInspector inspector) {
  t_inspector = inspector;
  t_heldSsl = nullptr;
}

}  // namespace wince

// These definitions take the place of the system's and OpenSSL's for the
// whole program (the dynamic linker binds every library's calls to them);
// the real functions are the next ones it knows.
extern "C" {

ssize_t recv(int socket, void* buffer, size_t size, int flags) {
  using Function = ssize_t (*)(int, void*, size_t, int);
  static const Function real = wince::Next<Function>("recv");
  const ssize_t n = real(socket, buffer, size, flags);
  const wince::ReadInspector inspector = wince::t_inspector;
  if (n <= 0 || (flags & MSG_PEEK) || !inspector) return n;
  const long passed = inspector(socket, false, buffer, long(n));
  if (passed >= 0) return ssize_t(passed);
  errno = EAGAIN;
  return -1;
}

int SSL_read(SSL* ssl, void* buffer, int size) {
  using Function = int (*)(SSL*, void*, int);
  using GetFd = int (*)(const SSL*);
  static const Function real = wince::Next<Function>("SSL_read");
  wince::t_heldSsl = nullptr;
  const int n = real(ssl, buffer, size);
  const wince::ReadInspector inspector = wince::t_inspector;
  if (n <= 0 || !inspector) return n;
  // OpenSSL is there (the read came through it); asked of it by name, so
  // that the platform needs no link to it.
  static const GetFd getFd = reinterpret_cast<GetFd>(dlsym(RTLD_DEFAULT, "SSL_get_fd"));
  const long passed = inspector(getFd ? getFd(ssl) : -1, true, buffer, n);
  if (passed >= 0) return int(passed);
  wince::t_heldSsl = ssl;
  errno = EAGAIN;
  return -1;
}

int SSL_get_error(const SSL* ssl, int result) {
  using Function = int (*)(const SSL*, int);
  static const Function real = wince::Next<Function>("SSL_get_error");
  if (wince::t_heldSsl && ssl == wince::t_heldSsl && result <= 0) return SSL_ERROR_WANT_READ;
  return real(ssl, result);
}

int SSL_want(const SSL* ssl) {
  using Function = int (*)(const SSL*);
  static const Function real = wince::Next<Function>("SSL_want");
  if (wince::t_heldSsl && ssl == wince::t_heldSsl) return SSL_READING;
  return real(ssl);
}

}  // extern "C"
