#include "app/core/Module.h"

#include "utility/WorkQueue.h"

namespace KPN {
namespace Core {

Module::~Module() { Utility::WorkQueue::Destroy(); }

}  // namespace Core
}  // namespace KPN
