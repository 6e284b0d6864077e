#pragma once
// Registers simple tags with their communications on a thread of its own
// while the tag section is still being read: the definitions are handed
// over as they are completed, and the thread offers each communication its
// tags in the order the registration would, some dozens at a time. The
// registration (TagRegistrar) then takes the answers in their places
// instead of offering those tags again, and reports them as it would have
// reported its own.
//
// Only tags whose registration can raise nothing but a refusal are taken,
// and of each communication only the first of them, up to the first tag
// the registration would treat otherwise:
// - every simple tag of the taken communications comes before anything
//   else they are offered (so a communication that may get date/time tags,
//   which go first, is left to the registration; so are projects with
//   gateways, whose slaves need every definition first);
// - a communication's tags are offered by their symbols alone (a symbolic
//   communication whose symbol is the address);
// - at the first tag that is not quiet (its registration may raise a
//   message or throw) nothing more is taken at all.
// Each communication is thus offered the same tags in the same order as
// before, and the registration reports every answer in its old place.

#include "platform/comm/kq/Core/Tag/NamedTag.h"
#include "project/tags/TagCommRecord.h"
#include "project/tags/TagDefContainer.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace KPN {
namespace DeSer {
namespace Tag {

struct RegistrationContext;
class SymbolAloneReader;

class AheadRegistrar {
 public:
  // The tags' answers of one communication, in the order offered.
  struct Answers {
    std::vector<kq::Core::Tag::NamedTag> tags;
    std::vector<std::uint8_t> accepted;
  };

  // Below this many tags nothing is taken: starting and ending the thread
  // costs a small project's load more than its registration takes.
  static constexpr std::uint32_t MinTags = 4096;

  // Takes nothing (Active() false) when no communication qualifies, the
  // project has gateways or fewer than MinTags tags.
  AheadRegistrar(const RegistrationContext& context, const std::vector<TagCommRecord>& records, bool gateways,
                 std::uint32_t tagCount);
  // Stops the thread after the group it is offering and waits for it.
  ~AheadRegistrar();
  AheadRegistrar(const AheadRegistrar&) = delete;
  AheadRegistrar& operator=(const AheadRegistrar&) = delete;

  bool Active() const { return m_active; }

  // The definitions of the tags 0, 1, ... as they will lie; the thread
  // starts. Entries are read only once published.
  void Begin(const TagDefEntry* definitions);
  // The system functions of a tag, before the tag is published.
  void SetSystemFunctions(std::uint32_t tagId, std::uint8_t functions) {
    if (tagId < m_functions.size()) m_functions[tagId] = functions;
  }
  // The definitions of the tags below `count` are complete.
  void Publish(std::uint32_t count);
  // Every definition is complete: the thread offers what it still holds.
  void Finish();
  // Waits until the thread has offered everything it took; rethrows what
  // the thread's offering threw.
  void Wait();

  // After Wait: the answers of a communication (empty for one not taken).
  const Answers& AnswersOf(std::uint8_t commIndex) const;
  // After Wait: whether every simple tag of the project was offered.
  bool TookEverySimpleTag() const { return m_active && m_finishedAll; }

 private:
  struct Communication {
    bool taken = false;
    bool numeric = false;
    // It took its last tag here.
    bool stopped = false;
    std::vector<kq::Core::Tag::NamedTag> group;
    Answers answers;
  };

  void Run();
  // Takes the tag whose definition this is, or stops.
  void Take(const TagDefEntry& definition, SymbolAloneReader& names);
  void Offer(std::uint8_t commIndex, Communication& communication);

  const RegistrationContext& m_context;
  const std::vector<TagCommRecord>& m_records;
  bool m_active = false;
  std::vector<Communication> m_communications;
  std::vector<std::uint8_t> m_functions;
  const TagDefEntry* m_definitions = nullptr;
  // Written and read by the thread alone: nothing more is taken.
  bool m_stopped = false;
  // Every simple tag so far was offered (or is in a group to be).
  bool m_tookAll = true;
  // Set by the thread at its end: it took every tag, each of them.
  bool m_finishedAll = false;
  std::vector<std::uint8_t> m_accepted;

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::uint32_t m_published = 0;
  bool m_finished = false;
  bool m_cancelled = false;
  std::exception_ptr m_error;
  std::thread m_thread;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
