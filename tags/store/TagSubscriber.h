#pragma once
// The process-wide door through which screens, alarms, scripts and trends
// ask for the tags they need. It forwards to one installed implementation:
// a null one at first, the runtime mode's own once it is set up.

#include "tags/store/TagSubscriberAbs.h"

#include <cstdint>
#include <memory>

class TagSubscriber {
 public:
  static TagSubscriber& Instance();

  bool Subscribe(Value* value) { return m_impl->Subscribe(value); }
  bool Unsubscribe(Value* value) { return m_impl->Unsubscribe(value); }
  void Commit() { m_impl->Commit(); }
  void SetCommunicationCount(std::uint8_t count) { m_impl->SetCommunicationCount(count); }
  std::uint8_t GetCommunicationCount() const { return m_impl->GetCommunicationCount(); }

  // Replaces the implementation (deleting the previous one) and carries the
  // number of communications over. Null installs a fresh null one.
  void Install(std::unique_ptr<TagSubscriberAbs> impl);
  TagSubscriberAbs& GetImplementation() const { return *m_impl; }

 private:
  TagSubscriber();

  std::unique_ptr<TagSubscriberAbs> m_impl;
};
