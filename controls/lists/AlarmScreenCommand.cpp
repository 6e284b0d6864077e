/*
 * Queues the held command with the kit's command handler; a null command queues nothing.
 */
#include "controls/lists/AlarmScreenCommand.h"

#include "platform/guikit/CGUICommandHandler.h"

namespace KPN {
namespace Controls {

void CommandAction::Execute() const {
  if (m_command) CGUICommandHandler::Instance().AddCommand(m_command);
}

}  // namespace Controls
}  // namespace KPN
