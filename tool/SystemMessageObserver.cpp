/*
 * Forwards one kind of system message to the stored callback and ignores the rest.
 */
#include "tool/SystemMessageObserver.h"

namespace TagProbe {

void SystemMessageObserver::Notify(SystemMessage::ID id, const std::string&, SystemMessage::Level,
                                   SystemMessage::Action) {
  if (id == CommunicationDisturbed) m_callback();
}

}  // namespace TagProbe
