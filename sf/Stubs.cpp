// Bodies whose subsystem work is not carried out yet: they do nothing.
#include "sf/Functors.h"

namespace SF {

bool PrintoutScreen::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }
bool PrintReport::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }
bool PrintParamList::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }
bool PrintHistory::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }
bool StartStopLog::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }
bool FlushLog::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }
bool ValueTagLog::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }
bool StringTagLog::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }
bool TextLog::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }
bool ShowCurrentLog::operator()(std::uint16_t, const Param&, const Param&, ButtonBase*, std::int16_t, Caller, Completion&) const { return false; }

} // namespace SF
