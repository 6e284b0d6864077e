/*
 * Logs the special function with both parameters and then runs it with the screen as caller; when
 * the functions pointer is null, only the log entry is written.
 */
#include "controls/buttons/SpecialFunctionAction.h"

#include "render/SpecialFunctionsAbs.h"
#include "utility/Log.h"

namespace KPN {
namespace Controls {

void SpecialFunctionAction::Execute(int32_t, int32_t) {
  KPN_LOG(kq::Logger::Log::Info, "Trace")
      << "Special function " << m_id << " (" << m_first.number << " \"" << m_first.text << "\", " << m_second.number
      << " \"" << m_second.text << "\")\n";
  if (m_functions)
    m_functions->Execute(m_id, SF::Param(m_first.number, m_first.text), SF::Param(m_second.number, m_second.text),
                         m_button, SF::Caller::Screen, kNoValue);
}

}  // namespace Controls
}  // namespace KPN
