/*
 * Gives each client its own log ports, derived from the port in the command line, and writes a
 * process's exit code as the text of a close reason. RewriteLogPort replaces the port in place and
 * remembers per client which of five ports it used last, for the life of the process.
 */
#include "web/visu/LogPort.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

namespace WebInterface {

namespace {

std::map<std::uint8_t, std::uint16_t>& LogPortCounters() {
  static std::map<std::uint8_t, std::uint16_t> counters;
  return counters;
}

// Leading blanks and a sign, then digits up to the first other character.
long ReadPort(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping here keeps a long digit string from overflowing; both results lie outside the range
    // the caller accepts.
    if (value > 65535) return negative ? -1 : 65536;
  }
  return negative ? -value : value;
}

}  // namespace

std::uint16_t RewriteLogPort(std::string& commandLine, std::uint8_t clientNumber) {
  static const std::string option = "-dbglogpath \"tcpserver:";
  const std::string::size_type at = commandLine.find(option);
  if (at == std::string::npos) return 0;
  const std::string::size_type start = at + option.size();
  const std::string::size_type quote = commandLine.find('"', start);
  if (quote == std::string::npos) return 0;
  const long port = ReadPort(commandLine.substr(start, quote - start));
  if (port < 0 || port > 65535) return 0;
  std::map<std::uint8_t, std::uint16_t>& counters = LogPortCounters();
  const auto found = counters.find(clientNumber);
  // Steps run 1 to 5 and start over. For client 2 and port 1000 the ports are 1011 to 1015, then
  // 1011 again; client 3 begins at 1016.
  const std::uint16_t step = found == counters.end() ? 1 : std::uint16_t(found->second % 5 + 1);
  counters[clientNumber] = step;
  const std::uint16_t newPort = std::uint16_t((unsigned(clientNumber) * 5 + step + unsigned(port)) % 65536);
  commandLine.replace(start, quote - start, std::to_string(newPort));
  return newPort;
}

std::size_t ExitCodeCloseReason::WriteText(char* buffer, std::size_t size) const {
  if (!buffer || size == 0) return 0;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", int(m_exitCode));
  std::size_t length = n < 0 ? 0 : std::size_t(n);
  // The text is cut to fit and gets no terminator, so the caller must use the returned length.
  if (length > size) length = size;
  if (length > kMaxTextLength) length = kMaxTextLength;
  std::memcpy(buffer, text, length);
  return length;
}

}  // namespace WebInterface
