#include "tags/cs/Status.h"

#include "tags/comm/CommunicationAccess.h"
#include "tags/cs/Exception.h"
#include "project/values/Value.h"
#include "utility/Log.h"

namespace Tag {
namespace CS {

Status::Status(const std::vector<Value*>& values) : values_(values)
{
    if (!values_.empty()) {
        Value& word = *values_[0];
        word.Set(static_cast<unsigned short>(word.GetUInt16() | 0x0001));
    }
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

void Status::Store(Value& word, std::uint16_t v)
{
    word.Set(static_cast<unsigned short>(v));
    if (word.GetCommunicationIndex() == Value::NoCommunication) {
        return;
    }
    // The outcome arrives on the communication thread, possibly after this
    // list is gone: it only touches the shared flag.
    std::shared_ptr<std::atomic<bool>> failed = failed_;
    const unsigned communication = word.GetCommunicationIndex();
    const bool requested = CommunicationAccess::Instance().WriteAsync(
        communication, {word.GetData()}, [failed, communication](bool ok) {
            if (!ok) {
                KPN_LOG(kq::Logger::Log::Warning, "tag")
                    << "status word write failed on communication " << communication << "\n";
                failed->store(true);
            }
        });
    if (!requested) {
        KPN_LOG(kq::Logger::Log::Warning, "tag") << "status word write refused on communication " << communication
                                                 << "\n";
        failed->store(true);
    }
}

void Status::Set(std::size_t index, std::uint16_t word)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Store(GetWord(index), word);
}

void Status::SetBits(std::size_t index, std::uint16_t mask, bool on)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Value& word = GetWord(index);
    const std::uint16_t old = word.GetUInt16();
    Store(word, on ? std::uint16_t(old | mask) : std::uint16_t(old & ~mask));
}

void Status::SetWord6Bit(unsigned n, bool on)
{
    if (n > 7) {
        return;
    }
    SetBits(6, std::uint16_t(1u << n), on);
}

void Status::WriteAll()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    failed_->store(false);
    for (Value* word : values_) {
        if (word != nullptr) {
            Store(*word, word->GetUInt16());
        }
    }
}

bool Status::RewriteIfFailed()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!failed_->load()) {
        return false;
    }
    WriteAll();
    return true;
}

bool Status::HasFailedWrite() const
{
    return failed_->load();
}

}  // namespace CS
}  // namespace Tag
