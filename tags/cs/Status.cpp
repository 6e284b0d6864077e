#include "tags/cs/Status.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "project/values/Value.h"
#include "tags/cs/Exception.h"
#include "utility/Log.h"

#include <chrono>
#include <thread>

namespace Tag {
namespace CS {

void SetBitRange(Value& word, bool on, unsigned first, unsigned last)
{
    std::uint16_t v = word.GetUInt16();
    if (last >= first && last < 16) {
        const std::uint16_t mask = std::uint16_t(((1u << (last - first + 1)) - 1u) << first);
        v = on ? std::uint16_t(v | mask) : std::uint16_t(v & ~mask);
    }
    word.Set(static_cast<unsigned short>(v));
}

bool SetBitField(Value& word, unsigned first, unsigned last, std::uint16_t number)
{
    std::uint16_t v = word.GetUInt16();
    bool ok = false;
    if (last >= first && last < 16) {
        const std::uint16_t limit = std::uint16_t((1u << (last - first + 1)) - 1u);
        if (number <= limit) {
            v = std::uint16_t((v & ~(limit << first)) | (number << first));
            ok = true;
        }
    }
    word.Set(static_cast<unsigned short>(v));
    return ok;
}

Status::Status(const std::vector<Value*>& values) : values_(values)
{
    for (Value* value : values_) {
        data_.push_back(value != nullptr ? value->GetData() : nullptr);
    }
    HoldWords();
    if (!values_.empty() && values_[0] != nullptr) {
        Value& word = *values_[0];
        word.Set(static_cast<unsigned short>(word.GetUInt16() | 0x0001));
    }
}

void Status::HoldWords()
{
    // Set again before every change and transfer: another user of a word's
    // data object may have released it in between.
    for (DataModel::DataAbs* data : data_) {
        if (data != nullptr) {
            data->SetRestrictedAccess(true);
        }
    }
}

void Status::SetCommunication(const kq::CommunicationProxy& proxy)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    proxy_ = proxy;
}

Value& Status::GetWord(std::size_t index) const
{
    if (index >= values_.size() || values_[index] == nullptr) {
        throw InvalidWordIndex();
    }
    return *values_[index];
}

std::uint16_t Status::Get(std::size_t index) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return GetWord(index).GetUInt16();
}

void Status::Store(std::size_t index, std::uint16_t word)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    HoldWords();
    GetWord(index).Set(static_cast<unsigned short>(word));
}

void Status::StoreBits(std::size_t index, std::uint16_t mask, bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    HoldWords();
    Value& word = GetWord(index);
    const std::uint16_t old = word.GetUInt16();
    word.Set(static_cast<unsigned short>(on ? old | mask : old & ~mask));
}

bool Status::StoreBitField(std::size_t index, unsigned first, unsigned last, std::uint16_t number)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    HoldWords();
    return SetBitField(GetWord(index), first, last, number);
}

void Status::Set(std::size_t index, std::uint16_t word)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    GetWord(index).Set(static_cast<unsigned short>(word));
    SendLocked();
}

void Status::SetWithoutWaiting(std::size_t index, std::uint16_t word)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    HoldWords();
    GetWord(index).Set(static_cast<unsigned short>(word));
    if (!proxy_ || data_.empty()) {
        return;
    }
    const std::shared_ptr<std::atomic<bool>> failed = failed_;
    if (!proxy_.PriorityWriteAsync(data_, [failed](bool ok) { NoteSent(*failed, ok); })) {
        NoteSent(*failed_, false);
    }
}

void Status::SetBits(std::size_t index, std::uint16_t mask, bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    StoreBits(index, mask, on);
    SendLocked();
}

bool Status::SetWord6Bit(unsigned n, bool on)
{
    if (n > 7) {
        return false;
    }
    SetBits(6, std::uint16_t(1u << n), on);
    return true;
}

void Status::SetErrorRefreshAck(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    SetBitRange(GetWord(0), on, 5, 7);
    SendLocked();
}

void Status::SetRecipeLoadAck(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    SetBitRange(GetWord(2), on, 6, 7);
    SendLocked();
}

bool Status::Send()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return SendLocked();
}

bool Status::SendLocked()
{
    if (!proxy_ || data_.empty()) {
        return true;
    }
    HoldWords();
    const bool ok = proxy_.PriorityWriteSync(data_);
    NoteSent(*failed_, ok);
    return ok;
}

void Status::NoteSent(std::atomic<bool>& failed, bool ok)
{
    if (!ok) {
        KPN_LOG(kq::Logger::Log::Warning, "tag") << "ControlStatus: writing the status words failed\n";
    }
    failed.store(!ok);
}

bool Status::RewriteIfFailed()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!failed_->load()) {
        return false;
    }
    SendLocked();
    return true;
}

}  // namespace CS
}  // namespace Tag
