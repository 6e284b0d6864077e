#include "screen/items/ScreenEnvironmentAbs.h"

#include "screen/items/ItemControlsAbs.h"

namespace KPN {
namespace DeSer {

ItemControlsAbs& ScreenEnvironmentAbs::GetItemControls() {
  static ItemControlsNull none;
  return none;
}

}  // namespace DeSer
}  // namespace KPN
