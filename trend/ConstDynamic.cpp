#include "trend/ConstDynamic.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "trend/GraphEnvironment.h"
#include "utility/Log.h"
#include "utility/ShutDownError.h"

#include <cstring>

namespace Trend {

ConstDynamic<std::string>::ConstDynamic(GraphEnvironmentAbs& environment, std::uint32_t id, bool dynamic)
    : dynamic_(dynamic), environment_(&environment)
{
    if (!dynamic_) {
        textId_ = id;
        return;
    }
    Value* v = environment.GetValueStore().GetValue(id);
    if (!v || v->GetDataType() != 13) {
        KPN_LOG(kq::Logger::Log::Error, "ConstDynamic") << "Invalid string tag ID\n";
        throw Exception("Invalid string tag ID");
    }
    value_ = v;
}

std::string ConstDynamic<std::string>::GetText() const
{
    if (dynamic_) return value_ ? value_->ToString() : std::string();
    if (textId_ != 0xFFFFFFFFu && environment_) return environment_->GetProjectText(textId_);
    return std::string();
}

ConstDynamic<Milliseconds>::ConstDynamic(ValueStoreAbs& store, const unsigned char* record, bool dynamic)
    : dynamic_(dynamic)
{
    if (!dynamic_) {
        std::memcpy(&seconds_, record, 8);
        return;
    }
    std::uint32_t id;
    std::memcpy(&id, record, 4);
    Value* v = store.GetValue(id);
    if (!v || !v->IsNumeric()) {
        KPN_LOG(kq::Logger::Log::Error, "ConstDynamic") << "Invalid time tag\n";
        throw Exception("Invalid time tag");
    }
    value_ = v;
}

std::int64_t ConstDynamic<Milliseconds>::GetMilliseconds() const
{
    if (dynamic_) return value_ ? value_->GetInt64() * 1000 : 0;
    return seconds_ * 1000;
}

}  // namespace Trend
