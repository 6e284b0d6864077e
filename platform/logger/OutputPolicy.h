// Where finished log lines go. The dynamic policy is set at run time to a
// file, to stderr or (in tests) to a function; until then output is closed
// and log statements format nothing.
#pragma once

#include <functional>
#include <string>

namespace kq {
namespace Logger {
namespace OutputPolicy {

class Dynamic {
 public:
  typedef std::function<void(const std::string&)> Sink;

  // Opens the output on a file (appending); an empty path or "stderr" means
  // the standard error stream. Closes a previous output first. False when the
  // file cannot be opened (output is then closed).
  static bool Set(const std::string& path);
  // Sends every line to a function instead.
  static void SetSink(Sink sink);
  static bool IsOpen();
  static void Close();
  // Writes one finished line as it is (the line brings its own line end).
  static void Output(const std::string& line);
  // Pushes buffered lines to their destination.
  static void Flush();
};

}  // namespace OutputPolicy
}  // namespace Logger
}  // namespace kq
