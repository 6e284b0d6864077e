#include "web/server/PeerLimit.h"

#include "web/server/HttpHelpers.h"

#include <sys/stat.h>

namespace WebInterface {

namespace {

bool SameFile(int socket, dev_t device, ino_t inode) {
    struct stat now;
    return ::fstat(socket, &now) == 0 && now.st_dev == device && now.st_ino == inode;
}

} // namespace

std::size_t PeerConnectionLimit::Prune(const std::string& address, int skip) {
    std::size_t held = 0;
    for (auto entry = bySocket_.begin(); entry != bySocket_.end();) {
        if (entry->first == skip || !SameFile(entry->first, entry->second.device, entry->second.inode)) {
            entry = bySocket_.erase(entry);
            continue;
        }
        if (entry->second.address == address) ++held;
        ++entry;
    }
    return held;
}

bool PeerConnectionLimit::Admit(int socket) {
    struct stat info;
    if (socket < 0 || ::fstat(socket, &info) != 0) return false;
    const std::string address = GetPeerAddress(socket);
    // A descriptor the system hands out again was closed before.
    if (Prune(address, socket) >= perAddress_) return false;
    bySocket_[socket] = Entry{address, info.st_dev, info.st_ino};
    return true;
}

std::size_t PeerConnectionLimit::Held(const std::string& address) { return Prune(address, -1); }

} // namespace WebInterface
