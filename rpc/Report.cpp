/*
 * Sends errors out as system messages and falls back to stderr when that throws; both the
 * error-code variant and the guarded call end in ReportError.
 */
#include "rpc/Report.h"

#include "rpc/Exception.h"
#include "sysmsg/SystemMessage.h"

#include <cstdio>
#include <exception>

namespace Q2Q {
namespace detail {

void ReportError(const std::string& text) {
  try {
    SystemMessage::Error("Q2Q: " + text, SystemMessage::ActionContinue);
  } catch (const std::exception& e) {
    // An observer that fails must not take the runner thread down.
    std::fprintf(stderr, "Q2Q: %s (reporting failed: %s)\n", text.c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "Q2Q: %s (reporting failed)\n", text.c_str());
  }
}

void ReportErrorCode(const std::string& text, const boost::system::error_code& error) {
  char code[16];
  // A negative value prints as its unsigned 32-bit pattern: -1 gives 0xffffffff, ten characters
  // and a terminator, which fit.
  std::snprintf(code, sizeof(code), "0x%x", static_cast<unsigned>(error.value()));
  ReportError(text + ": " + code);
}

bool CallGuarded(const boost::function<void()>& f) { return Guarded(f); }

}  // namespace detail
}  // namespace Q2Q
