/*
 * Carries out Windows file calls with POSIX ones. Paths are turned into native paths first, and
 * failures are translated into the thread's last error. CreateFileW returns a handle to a
 * FileObject, which the read, write, seek, size and time calls find again through OpenFile;
 * FindFirstFileW does the same with a SearchObject holding the matched names. Linux does not
 * enforce Windows share modes, so a process-wide set of open files, guarded by OpenLock(), is
 * consulted before a file is opened or deleted. Opens by other processes are not seen.
 */
#include "platform/wince/FileApi.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/wince/DeviceDir.h"
#include "platform/wince/FileReplace.h"
#include "platform/wince/KernelObject.h"
#include "platform/wince/LastError.h"
#include "platform/wince/PathMap.h"

namespace wince {

namespace {

// Every open file of the process, for the share checks (guarded by
// OpenLock()). An object leaves the set when its last handle is gone.
struct FileObject;
// Recursive, so that a FileObject destroyed on a thread that already holds the lock can take it
// again in its destructor. It is never deleted, so objects destroyed during process exit still
// find it.
std::recursive_mutex& OpenLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}
std::set<const FileObject*>& OpenFiles() {
  static std::set<const FileObject*>* files = new std::set<const FileObject*>;
  return *files;
}

// One open file, or a volume handle, which has no descriptor and is not registered. The set of
// open files stores the object's address, so the object must stay where it is once registered.
struct FileObject : KernelObject {
  int fd = -1;
  bool volume = false;
  DWORD access = 0;
  DWORD share = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  // Called with OpenLock() held.
  void Register() { OpenFiles().insert(this); }
  ~FileObject() override {
    {
      std::lock_guard<std::recursive_mutex> guard(OpenLock());
      // CheckShare follows these pointers, so the object must leave the set under the lock before
      // its memory goes. For an object that was never registered, erase finds nothing.
      OpenFiles().erase(this);
    }
    if (fd >= 0) ::close(fd);
  }
};

// The names a search matched, in order; each one's data (a stat of it) is
// taken when the search comes to it, so that a search that stops at its
// first entry (is there anything, can the folder be listed) does not stat
// the whole folder. A name gone by then is passed over, as it is when it
// goes before the search.
struct SearchObject : KernelObject {
  std::string folder;
  std::vector<std::string> names;
  size_t next = 0;
};

// The first four fields are the question; CheckShare only ever sets conflict and open to true, so
// both must start as false.
struct ShareQuery {
  dev_t dev;
  ino_t ino;
  DWORD access;
  DWORD share;
  bool conflict;
  bool open;
};

// Whether any open file of the process is the given one, and whether an
// open with the given access and share mode conflicts with one of them
// (OpenLock() held).
void CheckShare(ShareQuery* q) {
  for (const FileObject* file : OpenFiles()) {
    // Files are compared by device and inode, so different paths or hard links to one file count
    // as the same file.
    if (file->volume || file->dev != q->dev || file->ino != q->ino) continue;
    q->open = true;
    // The test runs both ways: the new access against what each holder shares, and each holder's
    // access against what the newcomer shares. With a reader that shares only reading, a new open
    // for writing conflicts even if it shares everything.
    if (((q->access & GENERIC_READ) && !(file->share & FILE_SHARE_READ)) ||
        ((q->access & GENERIC_WRITE) && !(file->share & FILE_SHARE_WRITE)) ||
        ((file->access & GENERIC_READ) && !(q->share & FILE_SHARE_READ)) ||
        ((file->access & GENERIC_WRITE) && !(q->share & FILE_SHARE_WRITE)))
      q->conflict = true;
  }
}

// Sets the last error for a failed path call: a missing parent folder is a
// path error, a missing last component a file error.
void SetPathError(int err, const std::string& native) {
  if (err == ENOENT) {
    std::string::size_type slash = native.find_last_of('/');
    // "/a/b" has the parent "/a", "/a" has "/", and a bare "a" has the current folder.
    std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return;
    }
  }
  SetLastErrorFromErrno(err);
}

std::string Native(LPCWSTR path) { return ToNativePath(WideToUtf8(path)); }

std::string StripTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Uses lstat first, so a link whose target is missing still counts as found. When found is false,
// errno is left from lstat for the caller.
DWORD AttributesOf(const std::string& native, bool* found) {
  struct stat link;
  *found = false;
  if (::lstat(native.c_str(), &link) != 0) return INVALID_FILE_ATTRIBUTES;
  *found = true;
  DWORD attributes = 0;
  struct stat st = link;
  if (S_ISLNK(link.st_mode)) {
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    // A link with no reachable target reports only that it is a link.
    if (::stat(native.c_str(), &st) != 0) return attributes;
  }
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // Read-only is judged by the owner's write bit alone, the bit that SetFileAttributesW sets again
  // when the attribute is taken away.
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  return attributes;
}

bool FillFindData(const std::string& native, const std::string& name, WIN32_FIND_DATAW* data) {
  const std::u16string wide = Utf8ToWide(name);
  // cFileName also needs room for the NUL, so a name of MAX_PATH units or more is refused, and the
  // search passes over it.
  if (wide.size() >= MAX_PATH) return false;
  std::memset(data, 0, sizeof(*data));
  // One lstat for a file or folder; a link's target is asked for too (its
  // size and times, else the link's own).
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) return false;
  DWORD attributes = 0;
  if (S_ISLNK(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target;
    if (::stat(native.c_str(), &target) == 0) st = target;
  }
  // False only for a link whose target could not be read: st then still describes the link itself,
  // whose mode says nothing about a folder or write access.
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !S_ISLNK(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  }
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  data->dwFileAttributes = attributes;
  if (!(data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const ULONGLONG size = static_cast<ULONGLONG>(st.st_size);
    // The size is split into two 32-bit halves: 5368709120 bytes give high 1 and low 1073741824.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
  }
  data->ftCreationTime = U64ToFileTime(UnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
  data->ftLastAccessTime = U64ToFileTime(UnixToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec));
  data->ftLastWriteTime = data->ftCreationTime;
  std::copy(wide.begin(), wide.end(), data->cFileName);
  data->cFileName[wide.size()] = 0;
  return true;
}

// The data of the search's next name that is still there; false when no
// name is left.
bool NextFound(SearchObject& search, WIN32_FIND_DATAW* data) {
  while (search.next < search.names.size()) {
    // The index moves on before the data is fetched, so a name that has vanished is not tried
    // again by the next call.
    const std::string& name = search.names[search.next++];
    WIN32_FIND_DATAW found;
    if (FillFindData(search.folder + "/" + name, name, &found)) {
      *data = found;
      return true;
    }
  }
  return false;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Repeats short and interrupted reads until count bytes are there. Reaching the end of the file is
// a success with a smaller done; after an error, done still tells how much arrived before it.
bool ReadAll(int fd, char* buffer, size_t count, size_t* done) {
  *done = 0;
  while (*done < count) {
    ssize_t n = ::read(fd, buffer + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    *done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const char* buffer, size_t count, size_t* done) {
  *done = 0;
  while (*done < count) {
    ssize_t n = ::write(fd, buffer + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure, because repeating it could loop forever.
    if (n <= 0) return false;
    *done += static_cast<size_t>(n);
  }
  return true;
}

// Volume handles are refused here, since they have no descriptor to work on. The returned pointer
// keeps the object and its descriptor open for the length of the call, even if another thread
// closes the handle meanwhile.
std::shared_ptr<FileObject> OpenFile(HANDLE handle) {
  std::shared_ptr<FileObject> file = LookupHandleAs<FileObject>(handle);
  if (!file || file->volume) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return file;
}

}  // namespace

}  // namespace wince

using namespace wince;

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string utf8 = WideToUtf8(fileName);
  const std::string::size_type slash = utf8.find_last_of("\\/");
  const std::string last = slash == std::string::npos ? utf8 : utf8.substr(slash + 1);
  // A last component of VOL: asks for the volume rather than a file. The folder before it must
  // exist; access, share mode and disposition are not looked at.
  if (NamesEqualIgnoringCase(last, "VOL:")) {
    struct stat st;
    const std::string folder = ToNativePath(slash == std::string::npos ? std::string(".") : utf8.substr(0, slash));
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    auto volume = std::make_shared<FileObject>();
    volume->volume = true;
    return InsertHandle(volume);
  }

  int flags = O_CLOEXEC;
  // An open that asks for neither generic right still gets a read-only descriptor, but ReadFile
  // and WriteFile test the recorded access and refuse it.
  if ((desiredAccess & GENERIC_READ) && (desiredAccess & GENERIC_WRITE))
    flags |= O_RDWR;
  else if (desiredAccess & GENERIC_WRITE)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  switch (creationDisposition) {
    // O_EXCL makes the open itself fail if another process creates the name after the stat below.
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // Truncation changes the contents, so it is refused without write access.
      if (!(desiredAccess & GENERIC_WRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }

  const std::string native = ToNativePath(utf8);
  // Held from the share check until Register, so two threads cannot both pass the check before
  // either is in the set.
  std::lock_guard<std::recursive_mutex> guard(OpenLock());
  struct stat st;
  const bool existed = ::stat(native.c_str(), &st) == 0;
  if (existed) {
    // Opening a folder read-only would succeed on Linux, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    if (creationDisposition == CREATE_NEW) {
      SetLastError(ERROR_FILE_EXISTS);
      return INVALID_HANDLE_VALUE;
    }
    // Check before opening, so that a refused open never truncates.
    ShareQuery q{st.st_dev, st.st_ino, desiredAccess, shareMode, false, false};
    CheckShare(&q);
    if (q.conflict) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
  }
  const int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) {
    SetPathError(errno, native);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<FileObject>();
  file->fd = fd;
  file->access = desiredAccess;
  file->share = shareMode;
  // Asked of the descriptor, because a file that was just created had no data in the earlier stat.
  // Later share checks find the file by these two numbers.
  if (::fstat(fd, &st) == 0) {
    file->dev = st.st_dev;
    file->ino = st.st_ino;
  }
  file->Register();
  // The last error is set on success too: a caller with a valid handle reads ERROR_ALREADY_EXISTS
  // to learn that the file was there before.
  SetLastError(existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return InsertHandle(file);
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
  // Cleared before any check, so every failing path reports 0 bytes unless some were really read.
  if (bytesRead) *bytesRead = 0;
  std::shared_ptr<FileObject> file = OpenFile(handle);
  if (!file) return FALSE;
  if (!(file->access & GENERIC_READ)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  size_t done = 0;
  const bool ok = ReadAll(file->fd, static_cast<char*>(buffer), bytesToRead, &done);
  // The count is given even after an error. At the end of the file the call succeeds with fewer
  // bytes than asked for, or 0.
  if (bytesRead) *bytesRead = static_cast<DWORD>(done);
  if (!ok) SetLastErrorFromErrno(errno);
  return ok ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED) {
  if (bytesWritten) *bytesWritten = 0;
  std::shared_ptr<FileObject> file = OpenFile(handle);
  if (!file) return FALSE;
  if (!(file->access & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  size_t done = 0;
  const bool ok = WriteAll(file->fd, static_cast<const char*>(buffer), bytesToWrite, &done);
  // After a failure this is the number of bytes that did reach the file, and the file position has
  // moved by as much.
  if (bytesWritten) *bytesWritten = static_cast<DWORD>(done);
  if (!ok) SetLastErrorFromErrno(errno);
  return ok ? TRUE : FALSE;
}

DWORD SetFilePointer(HANDLE handle, LONG distanceToMove, LONG* distanceToMoveHigh, DWORD moveMethod) {
  std::shared_ptr<FileObject> file = OpenFile(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  // With a high part, the low part is the unsigned lower half of a 64-bit value: high 1 and low 0
  // mean 4294967296, high -1 and low -10 mean -10. Without one, the low part is a signed 32-bit
  // distance.
  LONGLONG distance =
      distanceToMoveHigh
          ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceToMoveHigh)) << 32) |
                                  static_cast<DWORD>(distanceToMove))
          : static_cast<LONGLONG>(distanceToMove);
  int whence = moveMethod == FILE_BEGIN     ? SEEK_SET
               : moveMethod == FILE_CURRENT ? SEEK_CUR
               : moveMethod == FILE_END     ? SEEK_END
                                            : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The base is found without moving the pointer, so that a refused move
  // leaves it where it was; asking where it stands moves nothing at all.
  off_t base = 0;
  if (whence == SEEK_CUR) {
    base = ::lseek(file->fd, 0, SEEK_CUR);
  } else if (whence == SEEK_END) {
    struct stat st;
    base = ::fstat(file->fd, &st) == 0 ? st.st_size : -1;
  }
  if (base < 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  // Moving -10 from the end of a 100-byte file gives 90; moving -110 would give -10 and is refused
  // before the pointer is touched. Positions past the end are allowed.
  if (base + distance < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t position =
      whence == SEEK_CUR && distance == 0 ? base : ::lseek(file->fd, static_cast<off_t>(base + distance), SEEK_SET);
  if (position < 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceToMoveHigh) *distanceToMoveHigh = static_cast<LONG>(static_cast<ULONGLONG>(position) >> 32);
  // The low half of a valid position can equal INVALID_SET_FILE_POINTER, so the error is cleared
  // for callers to tell the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE handle, LPDWORD fileSizeHigh) {
  std::shared_ptr<FileObject> file = OpenFile(handle);
  struct stat st;
  if (!file || ::fstat(file->fd, &st) != 0) {
    // When there is no file, OpenFile has already set the error, and errno would have nothing to
    // do with it.
    if (file) SetLastErrorFromErrno(errno);
    return INVALID_FILE_SIZE;
  }
  const ULONGLONG size = static_cast<ULONGLONG>(st.st_size);
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE; the cleared error shows that
  // it is a real size.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL SetEndOfFile(HANDLE handle) {
  std::shared_ptr<FileObject> file = OpenFile(handle);
  if (!file) return FALSE;
  // The current position becomes the file's length: data beyond it is cut off, and a position past
  // the end extends the file with zeros.
  const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(file->fd, position) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  std::shared_ptr<FileObject> file = OpenFile(handle);
  if (!file) return FALSE;
  // EINVAL and EROFS mean that the descriptor does not support syncing, so there is nothing to
  // flush and the call counts as done.
  if (::fdatasync(file->fd) != 0 && errno != EINVAL && errno != EROFS) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime) {
  std::shared_ptr<FileObject> file = OpenFile(handle);
  struct stat st;
  if (!file || ::fstat(file->fd, &st) != 0) {
    if (file) SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // Linux keeps no creation time; the last change of the contents stands in.
  const FILETIME written = U64ToFileTime(UnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
  if (creationTime) *creationTime = written;
  if (lastAccessTime) *lastAccessTime = U64ToFileTime(UnixToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec));
  if (lastWriteTime) *lastWriteTime = written;
  return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* lastAccessTime, const FILETIME* lastWriteTime) {
  std::shared_ptr<FileObject> file = OpenFile(handle);
  if (!file) return FALSE;
  struct timespec times[2];
  // The order is fixed by futimens: access time first, then modification time. The creation time
  // argument is ignored.
  const FILETIME* given[2] = {lastAccessTime, lastWriteTime};
  for (int i = 0; i < 2; ++i) {
    if (given[i]) {
      // File times count units of 100 ns, and taking off the value for Unix time 0 moves them to
      // the Unix epoch. A rest of 15000000 units becomes 1 second and 500000000 ns.
      const ULONGLONG ticks = FileTimeToU64(*given[i]) - UnixToFileTime(0);
      times[i].tv_sec = static_cast<time_t>(static_cast<LONGLONG>(ticks) / 10000000LL);
      times[i].tv_nsec = static_cast<long>(static_cast<LONGLONG>(ticks) % 10000000LL * 100);
    } else {
      times[i].tv_sec = 0;
      // A time that was not given is left as it is in the file.
      times[i].tv_nsec = UTIME_OMIT;
    }
  }
  if (::futimens(file->fd, times) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
  const std::string native = StripTrailingSlash(Native(fileName));
  std::lock_guard<std::recursive_mutex> guard(OpenLock());
  struct stat st;
  // lstat looks at a link itself, so deleting a link to a folder removes the link and is not
  // refused as a folder.
  if (::lstat(native.c_str(), &st) != 0) {
    SetPathError(errno, native);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Access and share mode are 0 because only the open result is used: a file this process has open
  // in any mode is not deleted, though unlink would allow it.
  ShareQuery q{st.st_dev, st.st_ino, 0, 0, false, false};
  CheckShare(&q);
  if (q.open) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (::unlink(native.c_str()) != 0) {
    SetPathError(errno, native);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
  const std::string from = StripTrailingSlash(Native(existingFileName));
  const std::string to = StripTrailingSlash(Native(newFileName));
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) {
    SetPathError(errno, from);
    return FALSE;
  }
  // rename would silently replace an existing file, so a taken name is refused first, even when it
  // is only a dangling link.
  if (::lstat(to.c_str(), &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
    // The source was found above, so a missing folder at this point is looked for on the
    // destination's side.
    SetPathError(errno, to);
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  const std::string from = Native(existingFileName);
  const std::string to = Native(newFileName);
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetPathError(errno, from);
    return FALSE;
  }
  struct stat st;
  // A folder can be opened for reading, so it is recognised only here. The data fetched also
  // supplies the times given to the copy.
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A copy over a file that is there goes to a file of its own and takes
  // the old one's name when it is whole: a copy that fails or is killed half
  // way leaves the old file as it was (a copy onto its own source too).
  // Only a copy that may not replace anything writes the new name at once.
  std::optional<ReplacingFile> replacing;
  int out = -1;
  if (failIfExists)
    out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  else
    replacing.emplace(to);
  if (replacing ? !replacing->IsOpen() : out < 0) {
    // Saved at once, because closing the source may change errno.
    const int err = errno;
    ::close(in);
    if (err == EEXIST)
      SetLastError(ERROR_FILE_EXISTS);
    else
      SetPathError(err, to);
    return FALSE;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    size_t got = 0, put = 0;
    // Each round fills the whole buffer except at the end of the source: the last short block is
    // written, and the next round reads 0 bytes and stops. An empty source stops at once and gives
    // an empty copy.
    if (!ReadAll(in, buffer, sizeof(buffer), &got)) ok = false;
    if (!ok || got == 0) break;
    if (replacing ? !replacing->Write(buffer, got) : !WriteAll(out, buffer, got, &put)) {
      ok = false;
      break;
    }
  }
  // The error of a failed read or write, else that of the end.
  int err = ok ? 0 : errno;
  // The copy keeps the source's last write time, as the device does.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (replacing) {
    // Set after the last write, which would change the modification time again, and before Commit
    // puts the copy under its final name. Failing to set the times does not fail the copy.
    if (ok) replacing->SetTimes(times);
    if (ok && !replacing->Commit()) {
      ok = false;
      err = errno;
    }
  } else {
    if (ok) ::futimens(out, times);
    // close can report a write error that was delayed until then, so its result decides whether
    // the copy succeeded.
    if (::close(out) != 0 && ok) {
      ok = false;
      err = errno;
    }
  }
  ::close(in);
  if (!ok) {
    // EIO stands in when the failure left errno at 0, so a failed copy never reports success as
    // its error.
    SetLastErrorFromErrno(err ? err : EIO);
    // A new name made for the copy goes; a replaced file stays as it was.
    if (!replacing) ::unlink(to.c_str());
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  const std::string native = StripTrailingSlash(Native(pathName));
  // Creates only the last component. With a missing parent, SetPathError turns ENOENT into
  // ERROR_PATH_NOT_FOUND.
  if (::mkdir(native.c_str(), 0777) != 0) {
    SetPathError(errno, native);
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
  const std::string native = StripTrailingSlash(Native(pathName));
  // rmdir removes only an empty folder, so contents are never deleted along with it.
  if (::rmdir(native.c_str()) != 0) {
    SetPathError(errno, native);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string native = Native(fileName);
  bool found = false;
  // The slash is stripped because lstat on "link/" would follow the link and hide that it is one.
  const DWORD attributes = AttributesOf(StripTrailingSlash(native), &found);
  if (!found) {
    SetPathError(errno, StripTrailingSlash(native));
    return INVALID_FILE_ATTRIBUTES;
  }
  // "dir/" names a folder; a file with a trailing separator does not exist.
  if (native.back() == '/' && native.size() > 1 && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributes;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes) {
  const std::string native = StripTrailingSlash(Native(fileName));
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) {
    SetPathError(errno, native);
    return FALSE;
  }
  // Keeps the permission bits and drops the file type. Setting read-only turns 0664 into 0444;
  // clearing it turns 0444 into 0644, giving write access back to the owner only. Other attributes
  // are ignored.
  mode_t mode = st.st_mode & 07777;
  if (fileAttributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  if (::chmod(native.c_str(), mode) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findFileData) {
  if (!fileName || !*fileName || !findFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string utf8 = WideToUtf8(fileName);
  // "\Temp\*.txt" splits into folder "\Temp" and pattern "*.txt"; a name directly below the root
  // keeps the separator as its folder, and a bare name is searched for in the current folder.
  const std::string::size_type slash = utf8.find_last_of("\\/");
  const std::string pattern = slash == std::string::npos ? utf8 : utf8.substr(slash + 1);
  std::string folder = slash == std::string::npos ? std::string(".")
                       : slash == 0               ? utf8.substr(0, 1)
                                                  : utf8.substr(0, slash);
  const std::string nativeFolder = StripTrailingSlash(ToNativePath(folder));
  DIR* dir = ::opendir(nativeFolder.c_str());
  if (!dir) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<std::string> names;
  while (struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Even a plain name is compared with every entry, ignoring case, so "readme" finds "README".
    // On a case-sensitive file system it may match several entries.
    if (HasWildcard(pattern) ? MatchesWildcard(pattern, name) : NamesEqualIgnoringCase(pattern, name))
      names.push_back(name);
  }
  ::closedir(dir);
  // readdir gives no fixed order, so the names are sorted by their lower-cased bytes, and a name
  // that begins another comes first: "log" before "log1".
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      const int x = std::tolower(static_cast<unsigned char>(a[i]));
      const int y = std::tolower(static_cast<unsigned char>(b[i]));
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  });
  auto search = std::make_shared<SearchObject>();
  search->folder = nativeFolder;
  search->names.swap(names);
  if (!NextFound(*search, findFileData)) {
    // No handle exists yet at this point, so the caller has nothing to close. The error tells an
    // unmatched wildcard from a missing single name.
    SetLastError(HasWildcard(pattern) ? ERROR_NO_MORE_FILES : ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return InsertHandle(search);
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findFileData) {
  std::shared_ptr<SearchObject> search = LookupHandleAs<SearchObject>(findFile);
  if (!search) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!NextFound(*search, findFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE findFile) {
  // The type is checked first, so that a file or other handle passed by mistake is refused and
  // stays open.
  if (!LookupHandleAs<SearchObject>(findFile) || !RemoveHandle(findFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  std::string path;
  // A TMPDIR that is set is returned as the host path it is, with a closing slash; otherwise the
  // result is a device path, whose folder is created here so that it can be used at once.
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) {
    path = tmp;
    if (path.back() != '/') path += '/';
  } else {
    MakeDirectories(DeviceRoot() + "/Temp");
    path = "\\Temp\\";
  }
  const std::u16string wide = Utf8ToWide(path);
  // The two results count differently: the 6 units of "\Temp\" need a buffer of 7, so a smaller
  // one returns 7 with nothing written, while success returns 6, without the NUL.
  if (!buffer || bufferLength <= wide.size()) return static_cast<DWORD>(wide.size() + 1);
  std::copy(wide.begin(), wide.end(), buffer);
  buffer[wide.size()] = 0;
  return static_cast<DWORD>(wide.size());
}
