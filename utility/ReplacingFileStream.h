// An output stream whose file replaces an older one only when it is
// complete: the text goes to a temporary file beside the target as it is
// written, and Commit renames it over the target. A kill or a failure at any
// moment leaves the old file or the new one, whole; a stream destroyed
// without Commit leaves the old file and removes its temporary one.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include <sys/types.h>

namespace wince {
class ReplacingFile;
}

namespace KPN {
namespace Utility {

class ReplacingFileStream : public std::ostream {
 public:
  // path is a native path.
  explicit ReplacingFileStream(const std::string& path, mode_t newFileMode = 0644);
  ~ReplacingFileStream() override;

  // False when the temporary file could not be made.
  bool IsOpen() const;
  // Bytes written so far.
  uint64_t Written();
  // True when every byte reached the file and it replaced the old one.
  bool Commit();
  // The errno of the first failed write (a full disk), 0 when none.
  int WriteError() const;

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(wince::ReplacingFile& file);
    bool Flush();

   protected:
    int_type overflow(int_type c) override;
    int sync() override;

   private:
    wince::ReplacingFile& m_file;
    char m_bytes[65536];
  };

  std::unique_ptr<wince::ReplacingFile> m_file;
  std::unique_ptr<Buffer> m_buffer;
};

}  // namespace Utility
}  // namespace KPN
