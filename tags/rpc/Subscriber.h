#pragma once
// Turns lists of tag ids received from another process into subscriptions
// of the process-wide tag subscriber (GUI thread).

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Tag {
namespace Rpc {

class IDMapper;

class Subscriber {
 public:
  explicit Subscriber(const boost::shared_ptr<IDMapper>& mapper) : m_mapper(mapper) {}
  virtual ~Subscriber() = default;

  // Every id in order (an unknown id passes null on), then one commit.
  virtual void Subscribe(const std::vector<std::uint32_t>& tagIds);
  virtual void Unsubscribe(const std::vector<std::uint32_t>& tagIds);

 private:
  boost::shared_ptr<IDMapper> m_mapper;
};

}  // namespace Rpc
}  // namespace Tag
