// Thrown by start-up checks and by failures that must end the process in
// order: it unwinds to the application's run method, which shows the text
// (when there is one) and ends the run with exit code 5.
#pragma once

#include <stdexcept>
#include <string>

class ShutDownError : public std::runtime_error {
 public:
  // Ends the run without telling the operator anything.
  ShutDownError() : std::runtime_error(""), m_show(false) {}
  // Ends the run after showing the text.
  explicit ShutDownError(const std::string& text) : std::runtime_error(text), m_show(true) {}

  bool Show() const { return m_show; }

 private:
  bool m_show;
};

// The program's general exception with a message text.
class Exception : public std::exception {
 public:
  explicit Exception(const std::string& message) : m_message(message) {}
  const char* what() const noexcept override { return m_message.c_str(); }

 private:
  std::string m_message;
};
