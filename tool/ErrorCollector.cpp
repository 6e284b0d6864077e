#include "tool/ErrorCollector.h"

namespace TagProbe {

void ErrorCollector::Notify(const boost::shared_ptr<kq::Error::MessageAbs>& message)
{
    if (!message)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += message->GetMessageW();
}

void ErrorCollector::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    text_.clear();
}

std::string ErrorCollector::GetText() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

}  // namespace TagProbe
