#include "sf/Functors.h"

#include "tags/store/ValueManager.h"

namespace SF {

Value* GetInternalValue(std::uint32_t tagId)
{
    ValueManager* store = ValueManager::Instance();
    return store ? store->GetValue(tagId) : nullptr;
}

} // namespace SF
