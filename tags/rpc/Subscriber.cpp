/*
 * Resolves received tag ids to values and passes them to the process-wide tag subscriber;
 * subscribing and unsubscribing share one loop and differ only in the member function handed to
 * it.
 */
#include "tags/rpc/Subscriber.h"

#include "tags/rpc/IDMapper.h"
#include "tags/store/TagSubscriber.h"

namespace Tag {
namespace Rpc {

namespace {
void Apply(const IDMapper& mapper, const std::vector<std::uint32_t>& tagIds, bool (TagSubscriber::*operation)(Value*)) {
  TagSubscriber& subscriber = TagSubscriber::Instance();
  for (std::uint32_t id : tagIds) (subscriber.*operation)(mapper.GetValue(id));
  // Runs once per list, even an empty one.
  subscriber.Commit();
}
}  // namespace

void Subscriber::Subscribe(const std::vector<std::uint32_t>& tagIds) {
  Apply(*m_mapper, tagIds, &TagSubscriber::Subscribe);
}

void Subscriber::Unsubscribe(const std::vector<std::uint32_t>& tagIds) {
  Apply(*m_mapper, tagIds, &TagSubscriber::Unsubscribe);
}

}  // namespace Rpc
}  // namespace Tag
