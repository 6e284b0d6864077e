// A control/status service that records the status operations it receives.
#pragma once

#include "tags/cs/ServiceBase.h"

#include <string>
#include <vector>

namespace tagtest {

// The overrides keep a text and do not call the base class, so a test reads back what was asked
// for, in order of arrival.
class RecordingService : public Tag::CS::ServiceKVB {
 public:
  void SetStatusWord2Bit1(bool on) override { Note("2.1", on); }
  void SetStatusWord2Bit2(bool on) override { Note("2.2", on); }
  void SetStatusWord2Bit4(bool on) override { Note("2.4", on); }
  void SetStatusWord2Bit5(bool on) override { Note("2.5", on); }
  void UpdateStatus(unsigned n, bool on) override { Note("6." + std::to_string(n), on); }

  std::vector<std::string> calls;

 private:
  // The text is word, dot, bit and new state: UpdateStatus(3, true) leaves "6.3=1".
  void Note(const std::string& what, bool on) { calls.push_back(what + (on ? "=1" : "=0")); }
};

}  // namespace tagtest
