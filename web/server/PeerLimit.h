// Keeps one peer address from taking every connection of the web server:
// each new connection is asked about before the server takes it, and an
// address that already holds its share is turned away while every other
// address is still served. A connection counts until its socket closes;
// closed ones are forgotten at the next question, so nothing has to report
// a close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace WebInterface {

class PeerConnectionLimit {
 public:
  explicit PeerConnectionLimit(std::size_t perAddress) : m_perAddress(perAddress) {}

  // Whether the newly accepted socket may be served; it counts for its
  // peer address from now on when it may. An IPv4 peer seen through an
  // IPv6 socket counts as the IPv4 address.
  bool Admit(int socket);
  // Open connections counted for the address (as GetPeerAddress writes it).
  std::size_t Held(const std::string& address);
  std::size_t GetPerAddress() const { return m_perAddress; }

 private:
  struct Entry {
    std::string address;
    std::uint64_t device;
    std::uint64_t inode;
  };
  // Drops the entries whose socket has closed (the descriptor gone or
  // now another file); the count of the address.
  std::size_t Prune(const std::string& address, int skip);

  std::size_t m_perAddress;
  // By descriptor; the socket's own identity tells a descriptor that was
  // closed and taken again apart from the one counted.
  std::unordered_map<int, Entry> m_bySocket;
};

}  // namespace WebInterface
