#include "platform/wince/Mutex.h"

#include "platform/wince/DeviceDir.h"
#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Lock files of a named mutex. "exists" is held shared by every process
// that has the mutex open; "owner" is held exclusively by the process whose
// thread owns it; "guard" makes the existence test and the shared hold one
// step.
struct LockFiles {
  int exists = -1;
  int owner = -1;
  bool ownerHeld = false;
  ~LockFiles() {
    if (exists >= 0) close(exists);
    if (owner >= 0) close(owner);
  }
};

std::string FileNameOf(const std::u16string& name) {
  // Any character outside a safe set becomes "_" and its hex code, so that
  // a name can never leave the lock folder.
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (char16_t c : name) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.') {
      out += static_cast<char>(c);
    } else {
      out += '_';
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
    }
  }
  if (out.size() > 200) out.resize(200);
  return out;
}

// Owner-only, as the panel user's own object: another user's process
// could otherwise hold the mutex and stop the panel's processes.
int OpenLockFile(const std::string& path) { return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); }

// Why the last named mutex of this thread could not be made.
thread_local std::string t_lastProblem;

void NoteProblem(const std::string& what, int err) {
  t_lastProblem = what + ": " + std::strerror(err);
  errno = err;
}

int LockRetrying(int fd, int operation) {
  int rc;
  while ((rc = flock(fd, operation)) != 0 && errno == EINTR) {
  }
  return rc;
}

// Opens the lock files and takes the shared existence hold; existed tells
// whether another process holds the mutex open. Null when the files cannot
// be made (errno and the thread's problem text tell why).
std::unique_ptr<LockFiles> OpenShared(const std::u16string& name, bool& existed) {
  std::string base;
  try {
    const std::string folder = wince::DevicePath("locks");
    if (!wince::MakeDirectories(folder)) {
      NoteProblem("the folder '" + folder + "' cannot be created", errno ? errno : EIO);
      return nullptr;
    }
    base = folder + "/" + FileNameOf(name);
  } catch (const std::exception& e) {
    t_lastProblem = e.what();
    errno = EINVAL;
    return nullptr;
  }
  std::unique_ptr<LockFiles> files(new LockFiles);
  for (auto file : {std::make_pair(&files->exists, ".exists"), std::make_pair(&files->owner, ".owner")}) {
    *file.first = OpenLockFile(base + file.second);
    if (*file.first < 0) {
      NoteProblem("the lock file '" + base + file.second + "' cannot be created", errno);
      return nullptr;
    }
  }
  const int guard = OpenLockFile(base + ".guard");
  if (guard < 0) {
    NoteProblem("the lock file '" + base + ".guard' cannot be created", errno);
    return nullptr;
  }
  LockRetrying(guard, LOCK_EX);
  existed = LockRetrying(files->exists, LOCK_EX | LOCK_NB) != 0;
  LockRetrying(files->exists, LOCK_SH);
  close(guard);
  return files;
}

class MutexObject : public wince::KernelObject {
 public:
  bool IsWaitable() const override { return true; }
  bool NeedsPolling() const override { return files != nullptr; }

  bool IsSignaled(DWORD threadId) override {
    if (owner == threadId) return true;
    if (owner != 0) return false;
    if (files && !files->ownerHeld) {
      if (flock(files->owner, LOCK_EX | LOCK_NB) != 0) return false;
      files->ownerHeld = true;
    }
    return true;
  }
  void Acquire(DWORD threadId) override {
    owner = threadId;
    ++recursion;
  }
  void Unreserve(DWORD) override {
    if (owner == 0) DropOwnerLock();
  }
  void Release() {
    if (--recursion == 0) {
      owner = 0;
      DropOwnerLock();
    }
  }
  void DropOwnerLock() {
    if (files && files->ownerHeld) {
      flock(files->owner, LOCK_UN);
      files->ownerHeld = false;
    }
  }

  DWORD owner = 0;
  LONG recursion = 0;
  std::unique_ptr<LockFiles> files;
};

}  // namespace

namespace wince {
std::string LastNamedMutexProblem() { return t_lastProblem; }
}  // namespace wince

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  t_lastProblem.clear();
  const DWORD self = GetCurrentThreadId();
  bool existed = false;
  wince::KernelObjectPtr object;
  if (name && *name) {
    bool elsewhere = false;
    bool failed = false;
    int failure = 0;
    object = wince::FindOrRegisterNamedObject(
        std::u16string(name),
        [&]() -> wince::KernelObjectPtr {
          std::unique_ptr<LockFiles> files = OpenShared(name, elsewhere);
          if (!files) {
            failed = true;
            failure = errno;
            return nullptr;
          }
          std::shared_ptr<MutexObject> mutex = std::make_shared<MutexObject>();
          mutex->files = std::move(files);
          return mutex;
        },
        existed);
    if (failed) {
      wince::SetLastErrorFromErrno(failure);
      return nullptr;
    }
    existed = existed || elsewhere;
    if (!std::dynamic_pointer_cast<MutexObject>(object)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  } else {
    object = std::make_shared<MutexObject>();
  }
  if (initialOwner && !existed) {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    if (object->IsSignaled(self)) object->Acquire(self);
  }
  HANDLE handle = wince::InsertHandle(object);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseMutex(HANDLE handle) {
  std::shared_ptr<MutexObject> mutex = wince::LookupHandleAs<MutexObject>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> guard(wince::KernelLock());
    if (mutex->owner != GetCurrentThreadId()) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    mutex->Release();
  }
  wince::NotifyWaiters();
  return TRUE;
}
