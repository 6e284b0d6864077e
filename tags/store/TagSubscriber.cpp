#include "tags/store/TagSubscriber.h"

TagSubscriber::TagSubscriber() : impl_(new TagSubscriberNull) {}

TagSubscriber& TagSubscriber::Instance()
{
    static TagSubscriber facade;
    return facade;
}

void TagSubscriber::Install(std::unique_ptr<TagSubscriberAbs> impl)
{
    const std::uint8_t count = impl_->GetCommunicationCount();
    if (!impl)
        impl.reset(new TagSubscriberNull);
    impl_ = std::move(impl);
    impl_->SetCommunicationCount(count);
}
