// The smallest interface: an object that is only ever owned and destroyed
// through its base (module-factory products without behaviour of their own).
#pragma once

namespace KPN {
namespace Utility {

class ObjectAbs {
 public:
  virtual ~ObjectAbs() {}
};

}  // namespace Utility
}  // namespace KPN
