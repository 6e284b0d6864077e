// What a communication offers its proxies; one implementation per driver.
#pragma once

#include "platform/comm/kq/Core/Command/Abs.h"
#include "platform/comm/kq/Core/DataList.h"
#include "platform/comm/kq/Core/Tag/Base.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Core/Tag/NamedTag.h"
#include "platform/comm/kq/Core/Tag/Special/Base.h"

#include <boost/function.hpp>

#include <cstdint>
#include <vector>

namespace kq {
namespace detail {

class CommunicationAbs {
 public:
  virtual ~CommunicationAbs() = default;
  virtual bool ReadSync(const Core::DataList& data) = 0;
  virtual bool WriteSync(const Core::DataList& data) = 0;
  virtual bool ReadAsync(const Core::DataList& data, const boost::function<void(bool)>& done) = 0;
  virtual bool WriteAsync(const Core::DataList& data, const boost::function<void(bool)>& done) = 0;
  virtual bool Execute(const Core::Command::Abs& command) = 0;
  virtual bool Subscribe(const Core::DataList& add, const Core::DataList& remove,
                         const boost::function<void(bool)>& done) = 0;
  virtual bool RegisterTag(const Core::Tag::Description& tag) = 0;
  virtual bool RegisterTag(const Core::Tag::Special::Base& tag) = 0;
  // RegisterTag of each description in turn; `accepted[i]` is its answer.
  // A communication may take them together.
  virtual void RegisterTags(const std::vector<const Core::Tag::Description*>& tags,
                            std::vector<std::uint8_t>& accepted) {
    accepted.assign(tags.size(), 0);
    for (std::size_t i = 0; i < tags.size(); ++i) accepted[i] = RegisterTag(*tags[i]);
  }
  // RegisterTags of simple tags whose addresses are their symbols alone
  // (Core::Tag::SymbolAddress); a communication may take the symbols
  // without the bags.
  virtual void RegisterNamedTags(const std::vector<Core::Tag::NamedTag>& tags, std::vector<std::uint8_t>& accepted) {
    std::vector<Core::Tag::SimpleTag> simple;
    simple.reserve(tags.size());
    for (const Core::Tag::NamedTag& tag : tags)
      simple.emplace_back(tag.data, Core::Tag::SymbolAddress(tag.symbol), tag.mode, tag.lifeTimeCycle);
    std::vector<const Core::Tag::Description*> descriptions;
    descriptions.reserve(simple.size());
    for (const Core::Tag::SimpleTag& tag : simple) descriptions.push_back(&tag);
    RegisterTags(descriptions, accepted);
  }
  // Tells how many more tags are about to be registered, so that the
  // communication can make its room at once; a communication that keeps
  // nothing per tag ignores it.
  virtual void ReserveTags(std::size_t) {}
  virtual void RegistrationFinished() = 0;
  virtual bool IsEnabled() const = 0;
  // Ends every thread of the communication; pending requests complete
  // with false first. Afterwards every operation answers false.
  virtual void Stop() = 0;
  virtual bool IsStopped() const = 0;
};

// Where communications report their errors: the manager delivers them to
// the error observers on its own thread. Wait blocks until every report
// made before it was delivered, or the time ran out.
class ErrorSinkAbs {
 public:
  virtual ~ErrorSinkAbs() = default;
  virtual void Report(const std::string& text, std::uint32_t kind, int communication) = 0;
  virtual void WaitDelivered(unsigned timeoutMs) = 0;
};

}  // namespace detail
}  // namespace kq
