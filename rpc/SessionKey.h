// The secret that a serving runtime creates at start and hands to the web
// processes it starts through their environment. A connection to the Q2Q
// server must present it before anything else, so that no other local
// process can talk to the runtime.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Q2Q {

class SessionKey {
 public:
  static constexpr std::size_t Size = 32;
  // The environment variable that carries the key in hexadecimal.
  static const char* const EnvironmentVariable;

  // The serving process's key: taken from the environment when a valid one
  // is there, otherwise made from the system's random source and put into
  // the environment so that the processes started from here inherit it.
  static const SessionKey& ForServer();
  // The key a client presents: the one in its environment (empty when none).
  static SessionKey FromEnvironment();
  static SessionKey Generate();
  static SessionKey FromHex(const std::string& hex);  // empty when not a valid key

  bool Empty() const { return m_bytes.empty(); }
  const std::vector<unsigned char>& Bytes() const { return m_bytes; }
  std::string ToHex() const;
  // Compares in constant time.
  bool Matches(const unsigned char* bytes, std::size_t count) const;

 private:
  std::vector<unsigned char> m_bytes;
};

}  // namespace Q2Q
