/*
 * Supplies fallbacks for environments that do not override these calls: function-local statics,
 * built on first use and shared by every such environment.
 */
#include "screen/items/ScreenEnvironmentAbs.h"

#include "controls/buttons/UserDialogRequest.h"
#include "screen/items/ItemControlsAbs.h"

namespace KPN {
namespace DeSer {

ItemControlsAbs& ScreenEnvironmentAbs::GetItemControls() {
  static ItemControlsNull none;
  return none;
}

Usermanagement::UserDialogsAbs& ScreenEnvironmentAbs::GetUserDialogs() {
  static Usermanagement::UserDialogsOfService service;
  return service;
}

}  // namespace DeSer
}  // namespace KPN
