/*
 * Gathers stream output in a 64 KiB buffer and hands it to the ReplacingFile when the buffer
 * fills, on a flush and on Commit. Failed writes become stream state, which Commit checks before
 * it replaces the target. Write everything first, then call Commit.
 */
#include "utility/ReplacingFileStream.h"

#include "platform/wince/FileReplace.h"

namespace KPN {
namespace Utility {

ReplacingFileStream::Buffer::Buffer(wince::ReplacingFile& file) : m_file(file) {
  setp(m_bytes, m_bytes + sizeof m_bytes);
}

bool ReplacingFileStream::Buffer::Flush() {
  const std::ptrdiff_t pending = pptr() - pbase();
  const bool ok = pending == 0 || m_file.Write(pbase(), static_cast<std::size_t>(pending));
  setp(m_bytes, m_bytes + sizeof m_bytes);
  return ok;
}

ReplacingFileStream::Buffer::int_type ReplacingFileStream::Buffer::overflow(int_type c) {
  if (!Flush()) return traits_type::eof();
  // An eof argument asks only for a flush; not_eof reports success without storing a character.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int ReplacingFileStream::Buffer::sync() { return Flush() ? 0 : -1; }

ReplacingFileStream::ReplacingFileStream(const std::string& path, mode_t newFileMode)
    : std::ostream(nullptr), m_file(new wince::ReplacingFile(path, newFileMode)), m_buffer(new Buffer(*m_file)) {
  // rdbuf clears the stream state, so badbit must be set after it.
  rdbuf(m_buffer.get());
  if (!m_file->IsOpen()) setstate(std::ios::badbit);
}

// Detaches the buffer, because members are destroyed before the ostream base. Text not yet flushed
// is dropped here.
ReplacingFileStream::~ReplacingFileStream() { rdbuf(nullptr); }

bool ReplacingFileStream::IsOpen() const { return m_file->IsOpen(); }

uint64_t ReplacingFileStream::Written() {
  flush();
  return m_file->Written();
}

int ReplacingFileStream::WriteError() const { return m_file->WriteError(); }

bool ReplacingFileStream::Commit() {
  if (!m_buffer->Flush()) setstate(std::ios::badbit);
  return !fail() && m_file->Commit();
}

}  // namespace Utility
}  // namespace KPN
