#include "users/UserDataFile.h"

#include "users/ByteReader.h"
#include "utility/ByteOrder.h"
#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/User.h"

#include "utility/Charset.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"
#include "utility/PathFunctions.h"

#include "platform/wince/HostFile.h"
#include "platform/wince/HostFiles.h"

#include <cstdio>

namespace Usermanagement {

using KPN::Utility::AppendLe16;
using KPN::Utility::AppendLe32;
using KPN::Utility::ReadLe16;
using KPN::Utility::ReadLe32;

namespace {

// Copies the delivered file over the stored one, private from the start,
// then deletes the source; nothing when there is no source.
void MoveIntoPlace(const std::string& source, const std::string& destination) {
  wince::HostFile in(source, wince::HostFile::Read);
  if (!in.Ok()) return;
  const wince::HostFileStatus there = wince::StatHostPath(destination);
  std::uint64_t device = 0, file = 0;
  if (there.exists && in.Identity(device, file) && device == there.device && file == there.file) return;
  const std::string temporary = destination + ".tmp";
  wince::HostFile out(temporary, wince::HostFile::CreatePrivate);
  if (!out.Ok()) return;
  std::vector<uint8_t> buffer(65536);
  uint64_t at = 0;
  bool good = true;
  for (;;) {
    const long got = in.ReadOn(buffer.data(), buffer.size());
    if (got < 0) good = false;
    if (got <= 0) break;
    good = out.WriteAt(buffer.data(), std::size_t(got), at);
    if (!good) break;
    at += uint64_t(got);
  }
  good = good && out.Sync();
  good = out.Close() && good;
  if (good && std::rename(temporary.c_str(), destination.c_str()) == 0) {
    std::remove(source.c_str());
    return;
  }
  std::remove(temporary.c_str());
}

}  // namespace

UserDataFile& UserDataFile::Instance() {
  static UserDataFile file;
  return file;
}

void UserDataFile::Reset() { *this = UserDataFile(); }

bool UserDataFile::Open(EnvironmentAbs& environment) {
  Reset();
  const std::string name = environment.GetProjectName();
  const std::string delivered = environment.GetProjectFolder() + "data/" + name + ".pwm";
  m_path = environment.GetStorageFolder() + name + ".pwm";
  m_markerPath = environment.GetProjectFolder() + "data/" + name + ".umod";
  MoveIntoPlace(delivered, m_path);
  if (KPN::Utility::IsDirectory(m_path)) return false;
  uint8_t header[kHeaderSize];
  {
    wince::HostFile file(m_path, wince::HostFile::Read);
    if (!file.Ok() || !file.ReadAt(header, sizeof header, 0)) return false;
  }
  m_dataOffset = ReadLe32(header + 32);
  m_count = ReadLe16(header + 36);
  m_maxUsers = ReadLe16(header + 38);
  m_depth = header[40];
  m_groupWords = header[41];
  m_entrySize = ReadLe16(header + 42);
  m_nextId = ReadLe32(header + 44);
  // Every entry is written from the user's fields: a header whose entry
  // size does not match them would make each write land in the wrong place.
  if (m_entrySize != kFixedEntrySize + 24u * m_depth + 4u * m_groupWords || m_groupWords == 0) return false;
  m_opened = true;
  // Every change moves both together, so they disagree only after a
  // failed or interrupted change.
  if (m_count != m_nextId) RepairCounters();
  return true;
}

bool UserDataFile::ReadAt(uint8_t* buffer, std::size_t count, uint64_t position) {
  if (!m_opened || KPN::Utility::IsDirectory(m_path)) return false;
  wince::HostFile file(m_path, wince::HostFile::Read);
  return file.Ok() && file.ReadAt(buffer, count, position);
}

bool UserDataFile::ReadEntry(uint32_t k, std::vector<uint8_t>& fixed, std::vector<uint8_t>& groupWords) {
  const uint64_t at = m_dataOffset + uint64_t(k) * m_entrySize;
  fixed.assign(kFixedEntrySize, 0);
  groupWords.assign(4u * m_groupWords, 0);
  return ReadAt(fixed.data(), fixed.size(), at) &&
         ReadAt(groupWords.data(), groupWords.size(), at + m_entrySize - groupWords.size());
}

bool UserDataFile::WriteAt(const User* user, const std::vector<uint8_t>& bytes, uint32_t position) {
  if (!m_opened || KPN::Utility::IsDirectory(m_path)) return false;
  wince::HostFile file(m_path, wince::HostFile::Write);
  uint64_t size = 0;
  if (!file.Ok() || !file.Size(size)) return false;
  uint64_t at = position + (user ? m_dataOffset + uint64_t(user->id) * m_entrySize : 0);
  // A position past the end lands at the end: a new user is appended.
  if (size < at) at = size;
  const bool written = file.WriteAt(bytes.data(), bytes.size(), at);
  return file.Close() && written;
}

void UserDataFile::Mark() { KPN::Utility::CreateEmptyFile(m_markerPath); }

bool UserDataFile::WriteField(const User& user, uint32_t offset, const std::vector<uint8_t>& bytes, bool marks) {
  const bool written = WriteAt(&user, bytes, offset);
  if (written && marks) Mark();
  return written;
}

bool UserDataFile::WriteCounters(uint16_t count, uint32_t nextId) {
  // The count (offset 36) and the next id (44) go in one write of the
  // header bytes from 36 to 47, the fields between them as they are: a
  // kill cannot leave the one changed and the other not, which would let
  // the next creation overwrite an existing user.
  std::vector<uint8_t> b;
  AppendLe16(b, count);
  AppendLe16(b, m_maxUsers);
  b.push_back(m_depth);
  b.push_back(m_groupWords);
  AppendLe16(b, m_entrySize);
  AppendLe32(b, nextId);
  if (!WriteAt(nullptr, b, 36)) return false;
  m_count = count;
  m_nextId = nextId;
  return true;
}

bool UserDataFile::RepairCounters() {
  // A user's id is the number of its entry: the users are the whole
  // entries from the first on that carry their own number.
  const wince::HostFileStatus status = wince::StatHostPath(m_path);
  if (!status.exists) return false;
  const uint64_t size = uint64_t(status.size);
  uint32_t whole = 0;
  std::vector<uint8_t> id(4);
  while (whole < 0xFFFFu && m_dataOffset + uint64_t(whole + 1) * m_entrySize <= size &&
         ReadAt(id.data(), id.size(), m_dataOffset + uint64_t(whole) * m_entrySize) && ReadLe32(id.data()) == whole)
    ++whole;
  KPN_LOG(kq::Logger::Log::Warning, "Users") << "User data file: entry count " << m_count << " and next id " << m_nextId
                                             << " disagree; " << whole << " entries found\n";
  return WriteCounters(uint16_t(whole), whole);
}

std::vector<uint8_t> UserDataFile::BuildEntry(const User& user) const {
  std::vector<uint8_t> e;
  e.reserve(m_entrySize);
  AppendLe32(e, user.id);
  AppendLe16(e, user.GetFlags());
  e.push_back(user.language);
  e.push_back(user.badLogins);
  std::u16string name = KPN::Utility::ToUtf16(user.name);
  name.resize(20, u'\0');
  for (char16_t unit : name) AppendLe16(e, uint16_t(unit));
  AppendLe32(e, user.ageingDay);
  AppendLe32(e, user.encoding);
  e.insert(e.end(), user.block.begin(), user.block.end());
  for (std::size_t j = 0; j < m_depth; ++j) {
    const HistoryEntry h = user.GetHistoryEntry(j);
    AppendLe32(e, h.encoding);
    e.insert(e.end(), h.block.begin(), h.block.end());
  }
  const uint32_t n = user.group ? user.group->id : 0;
  for (std::size_t w = 0; w < m_groupWords; ++w) AppendLe32(e, w == n / 32 ? (1u << (n % 32)) : 0u);
  return e;
}

bool UserDataFile::WriteEntry(const User& user) {
  if (!WriteAt(&user, BuildEntry(user), 0)) return false;
  Mark();
  return WriteCounters(uint16_t(m_count + 1), m_nextId + 1);
}

bool UserDataFile::RemoveEntry(const User& user, std::vector<std::pair<uint32_t, uint32_t>>& renumbered) {
  renumbered.clear();
  if (!m_opened || KPN::Utility::IsDirectory(m_path)) return false;
  std::vector<uint8_t> bytes;
  {
    wince::HostFile file(m_path, wince::HostFile::Read);
    uint64_t size = 0;
    if (!file.Ok() || !file.Size(size)) return false;
    bytes.resize(std::size_t(size));
    if (!file.ReadAt(bytes.data(), bytes.size(), 0)) return false;
  }
  const uint64_t start = m_dataOffset + uint64_t(user.id) * m_entrySize;
  // The entries after the removed one are renumbered in place: the file
  // must hold every entry its count names (a shorter one is left alone).
  if (user.id >= m_count || m_dataOffset + uint64_t(m_count) * m_entrySize > bytes.size()) return false;
  bytes.erase(bytes.begin() + std::ptrdiff_t(start), bytes.begin() + std::ptrdiff_t(start + m_entrySize));
  for (uint32_t k = user.id; k + 1u < m_count; ++k) {
    uint8_t* entry = bytes.data() + m_dataOffset + uint64_t(k) * m_entrySize;
    renumbered.emplace_back(ReadLe32(entry), k);
    for (int i = 0; i < 4; ++i) entry[i] = uint8_t(k >> (8 * i));
  }
  const uint16_t count = uint16_t(m_count - 1);
  const uint32_t nextId = m_nextId - 1;
  for (int i = 0; i < 2; ++i) bytes[36 + i] = uint8_t(count >> (8 * i));
  for (int i = 0; i < 4; ++i) bytes[44 + i] = uint8_t(nextId >> (8 * i));
  // The whole file goes through a private temporary file renamed over the
  // old one: a failure leaves the old file and the old ids.
  const std::string temporary = m_path + ".tmp";
  {
    wince::HostFile out(temporary, wince::HostFile::CreatePrivate);
    if (!out.Ok()) return false;
    bool good = out.WriteAt(bytes.data(), bytes.size(), 0) && out.Sync();
    good = out.Close() && good;
    if (!good || std::rename(temporary.c_str(), m_path.c_str()) != 0) {
      std::remove(temporary.c_str());
      renumbered.clear();
      return false;
    }
  }
  m_count = count;
  m_nextId = nextId;
  Mark();
  return true;
}

bool UserDataFile::WriteFlags(const User& user) {
  std::vector<uint8_t> b;
  AppendLe16(b, user.GetFlags());
  return WriteField(user, 4, b, false);
}

bool UserDataFile::WriteLanguage(const User& user) { return WriteField(user, 6, {user.language}, false); }

bool UserDataFile::WriteBadLogins(const User& user) { return WriteField(user, 7, {user.badLogins}, false); }

bool UserDataFile::WriteAgeingDay(const User& user) {
  std::vector<uint8_t> b;
  AppendLe32(b, user.ageingDay);
  return WriteField(user, 48, b, false);
}

bool UserDataFile::WritePassword(const User& user) {
  const std::vector<uint8_t> entry = BuildEntry(user);
  const std::vector<uint8_t> b(entry.begin() + 52, entry.begin() + 52 + 24 * (m_depth + 1));
  return WriteField(user, 52, b, true);
}

bool UserDataFile::WriteGroup(const User& user) {
  const std::vector<uint8_t> entry = BuildEntry(user);
  const std::vector<uint8_t> b(entry.end() - 4 * m_groupWords, entry.end());
  return WriteField(user, uint32_t(m_entrySize - 4u * m_groupWords), b, true);
}

bool UserDataFile::LoadHistory(User& user) {
  std::vector<uint8_t> b(24u * m_depth);
  if (!ReadAt(b.data(), b.size(), m_dataOffset + uint64_t(user.id) * m_entrySize + kFixedEntrySize)) return false;
  for (std::size_t j = 0; j < m_depth; ++j) {
    PasswordBlock block;
    std::copy(b.begin() + 24 * j + 4, b.begin() + 24 * j + 24, block.begin());
    user.SetHistoryEntry(j, ReadLe32(&b[24 * j]), block);
  }
  return true;
}

}  // namespace Usermanagement
