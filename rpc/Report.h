// How the transport reports errors that have no caller to go to: as error
// system messages that begin with "Q2Q: ".
#pragma once

#include <boost/function.hpp>
#include <boost/system/error_code.hpp>
#include <exception>
#include <string>

namespace Q2Q {
namespace detail {

void ReportError(const std::string& text);
// "Q2Q: <text>: 0x<code in lower-case hex>"
void ReportErrorCode(const std::string& text, const boost::system::error_code& error);
// Runs f; an exception is reported and swallowed, and the result is false.
bool CallGuarded(const boost::function<void()>& f);

// The same for any callable, without wrapping it in a function object.
template <class F>
bool Guarded(F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError("unknown error");
  }
  return false;
}

}  // namespace detail
}  // namespace Q2Q
