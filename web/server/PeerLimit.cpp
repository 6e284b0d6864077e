#include "web/server/PeerLimit.h"

#include "web/server/HttpHelpers.h"

#include "platform/wince/HostFiles.h"

namespace WebInterface {

namespace {

bool SameFile(int socket, std::uint64_t device, std::uint64_t inode) {
  std::uint64_t nowDevice = 0, nowInode = 0;
  return wince::DescriptorIdentity(socket, nowDevice, nowInode) && nowDevice == device && nowInode == inode;
}

}  // namespace

std::size_t PeerConnectionLimit::Prune(const std::string& address, int skip) {
  std::size_t held = 0;
  for (auto entry = m_bySocket.begin(); entry != m_bySocket.end();) {
    if (entry->first == skip || !SameFile(entry->first, entry->second.device, entry->second.inode)) {
      entry = m_bySocket.erase(entry);
      continue;
    }
    if (entry->second.address == address) ++held;
    ++entry;
  }
  return held;
}

bool PeerConnectionLimit::Admit(int socket) {
  std::uint64_t device = 0, inode = 0;
  if (!wince::DescriptorIdentity(socket, device, inode)) return false;
  const std::string address = GetPeerAddress(socket);
  // A descriptor the system hands out again was closed before.
  if (Prune(address, socket) >= m_perAddress) return false;
  m_bySocket[socket] = Entry{address, device, inode};
  return true;
}

std::size_t PeerConnectionLimit::Held(const std::string& address) { return Prune(address, -1); }

}  // namespace WebInterface
