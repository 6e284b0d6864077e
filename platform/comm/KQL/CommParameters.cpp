/*
 * Gives the named text fields of a communication a second access by position, through one table of
 * member pointers that both Field overloads share.
 */
#include "platform/comm/KQL/CommParameters.h"

namespace KQL {
namespace ConfigFile {

namespace {

typedef std::string CommParameters::*Member;
// Position n is entry n - 1, so the order here must match the numbering in the header: Field(6) is
// address.
const Member kFields[] = {&CommParameters::name,
                          &CommParameters::driver,
                          &CommParameters::addressMode,
                          &CommParameters::lifeTimeCycle,
                          &CommParameters::updateCycle,
                          &CommParameters::address,
                          &CommParameters::typeFamily,
                          &CommParameters::typeKind,
                          &CommParameters::typeVariant,
                          &CommParameters::syncTimeout,
                          &CommParameters::serialInterface,
                          &CommParameters::reserved12,
                          &CommParameters::reserved13,
                          &CommParameters::reserved14,
                          &CommParameters::reserved15,
                          &CommParameters::startupErrorDisableTime};
const unsigned kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

}  // namespace

const std::string& CommParameters::Field(unsigned n) const {
  // Static, so that the reference returned for position 0 or 17 stays valid after the call.
  static const std::string none;
  return n >= 1 && n <= kFieldCount ? this->*kFields[n - 1] : none;
}

std::string& CommParameters::Field(unsigned n) {
  static thread_local std::string scratch;
  if (n >= 1 && n <= kFieldCount) return this->*kFields[n - 1];
  // Emptied on each use, so text written to a position out of range is never read back by a later
  // call; each thread has its own.
  scratch.clear();
  return scratch;
}

}  // namespace ConfigFile
}  // namespace KQL
