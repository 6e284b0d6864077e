#include "tags/cs/ServiceKDX.h"

#include "tags/comm/CommunicationAccess.h"

namespace Tag {
namespace CS {

void ServiceKDX::SetBit(std::size_t word, std::uint16_t mask, bool on)
{
    data_.ForEach([&](detail::CommunicationSlot& slot) { slot.GetStatus().SetBits(word, mask, on); });
}

void ServiceKDX::SetStatusWord1(std::uint16_t word)
{
    data_.ForEach([&](detail::CommunicationSlot& slot) { slot.GetStatus().Set(1, word); });
}

void ServiceKDX::UpdateStatus(unsigned n, bool on)
{
    data_.ForEach([&](detail::CommunicationSlot& slot) { slot.GetStatus().SetWord6Bit(n, on); });
}

bool ServiceKDX::ReadDateTime(unsigned index)
{
    try {
        detail::CommunicationSlot& slot = data_.FindEntry(index);
        detail::DateTimeAbs& holder = *slot.GetDateTime().first;
        if (!holder.GetData().empty() && !CommunicationAccess::Instance().ReadSync(index, holder.GetData())) {
            return false;
        }
        return holder.SetSystemTime();
    } catch (const InvalidSlotIndex&) {
        return false;
    }
}

bool ServiceKDX::WriteDateTime(unsigned index)
{
    try {
        detail::CommunicationSlot& slot = data_.FindEntry(index);
        detail::DateTimeAbs& holder = *slot.GetDateTime().first;
        if (!holder.WriteCurrentTime()) {
            return false;
        }
        return holder.GetData().empty() || CommunicationAccess::Instance().WriteSync(index, holder.GetData());
    } catch (const InvalidSlotIndex&) {
        return false;
    }
}

}  // namespace CS
}  // namespace Tag
