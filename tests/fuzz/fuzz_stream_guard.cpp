// Feeds arbitrary bytes through the guard in front of the web library's
// reads, once whole and once in pieces whose size the first byte picks;
// both ways must find the same fault, and in pieces no fewer bytes are
// handed on (the pieces before the fault were), all of them without one.
#include "web/server/StreamGuard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Result {
  WebInterface::StreamGuard::Verdict verdict;
  std::size_t passed;
  bool following;
};

Result Run(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  // Small limits, so that short inputs reach them.
  WebInterface::StreamGuard guard(200, 6);
  std::size_t passed = 0;
  bool held = false;
  for (std::size_t at = 0; at < size;) {
    const std::size_t n = piece ? (size - at < piece ? size - at : piece) : size;
    const std::size_t taken = guard.Feed(data + at, n);
    Check(taken <= n);
    Check(!held || taken == 0);
    if (taken < n) {
      Check(guard.GetVerdict() != WebInterface::StreamGuard::Verdict::kNone);
      held = true;
    }
    passed += taken;
    at += n;
  }
  return Result{guard.GetVerdict(), passed, guard.IsFollowing()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = std::size_t(data[0] % 16) + 1;
  const Result whole = Run(data + 1, size - 1, 0);
  const Result pieces = Run(data + 1, size - 1, piece);
  Check(whole.verdict == pieces.verdict);
  Check(whole.passed <= pieces.passed);
  if (whole.verdict == WebInterface::StreamGuard::Verdict::kNone)
    Check(whole.passed == size - 1 && pieces.passed == size - 1);
  else
    Check(pieces.passed < size - 1);
  Check(whole.following == pieces.following);
  return 0;
}
