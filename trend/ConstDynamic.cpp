#include "trend/ConstDynamic.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "trend/GraphEnvironment.h"
#include "utility/Log.h"
#include "utility/ShutDownError.h"

#include <cstring>

namespace Trend {

ConstDynamic<std::string>::ConstDynamic(GraphEnvironmentAbs& environment, std::uint32_t id, bool dynamic)
    : m_dynamic(dynamic), m_environment(&environment) {
  if (!m_dynamic) {
    m_textId = id;
    return;
  }
  Value* v = environment.GetValueStore().GetValue(id);
  if (!v || v->GetDataType() != 13) {
    KPN_LOG(kq::Logger::Log::Error, "ConstDynamic") << "Invalid string tag ID\n";
    throw Exception("Invalid string tag ID");
  }
  m_value = v;
}

std::string ConstDynamic<std::string>::GetText() const {
  if (m_dynamic) return m_value ? m_value->ToString() : std::string();
  if (m_textId != 0xFFFFFFFFu && m_environment) return m_environment->GetProjectText(m_textId);
  return std::string();
}

ConstDynamic<Milliseconds>::ConstDynamic(ValueStoreAbs& store, const unsigned char* record, bool dynamic)
    : m_dynamic(dynamic) {
  if (!m_dynamic) {
    std::memcpy(&m_seconds, record, 8);
    return;
  }
  std::uint32_t id;
  std::memcpy(&id, record, 4);
  Value* v = store.GetValue(id);
  if (!v || !v->IsNumeric()) {
    KPN_LOG(kq::Logger::Log::Error, "ConstDynamic") << "Invalid time tag\n";
    throw Exception("Invalid time tag");
  }
  m_value = v;
}

std::int64_t ConstDynamic<Milliseconds>::GetMilliseconds() const {
  if (m_dynamic) return m_value ? m_value->GetInt64() * 1000 : 0;
  return m_seconds * 1000;
}

}  // namespace Trend
