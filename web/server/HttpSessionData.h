// The record that an HTTP connection owns while a request is answered: the
// text collected for the request and a count. The connection's
// per-session slot holds a pointer to it. Every live record is also kept in
// one process-wide set, and a record is freed only through that set, so a
// slot whose pointer is not (or no longer) in the set is never freed twice.
#pragma once

#include <cstdint>
#include <string>

namespace WebInterface {

struct HttpSessionData {
  std::string text;
  std::uint32_t count = 0;

  // Releases what the slot held, then makes a new record and stores its
  // pointer in the slot.
  static HttpSessionData* Create(void* slot);
  // Frees the record the slot points to when it is a live one and empties
  // the slot; false when the slot held no live record.
  static bool Release(void* slot);
  // The live record the slot points to; null for none.
  static HttpSessionData* Get(void* slot);
  // Records alive in the process.
  static std::size_t LiveCount();
};

}  // namespace WebInterface
