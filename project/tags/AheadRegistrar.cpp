#include "project/tags/AheadRegistrar.h"

#include "platform/comm/KQL/CreatorAbs.h"
#include "platform/comm/KQL/DateTimeCreatorRow.h"
#include "project/tags/CommunicationSet.h"
#include "project/tags/PlexbuildAbs.h"
#include "project/tags/RegistrationContext.h"
#include "project/tags/TagAddress.h"
#include "project/tags/TagRegistrar.h"
#include "project/tags/TagSets.h"

#include <system_error>

namespace KPN {
namespace DeSer {
namespace Tag {

namespace {

// As many tags as the registration offers a communication at once.
constexpr std::size_t GroupSize = TagRegistrar::GroupSize;

// Whether a communication's tags may all be offered before the rest of the
// load: it exists, takes symbols alone as addresses, and can have no
// date/time tag (which is offered before its simple tags).
bool Qualifies(const RegistrationContext& context, std::uint8_t index) {
  CommunicationSet& communications = context.communications;
  if (communications.GetProxy(index).IsEmpty()) return false;
  const KQL::CreatorAbs* creator = communications.GetCreator(index).get();
  if (!creator || creator->UsesNumericAddresses() || !creator->SymbolIsTheAddress()) return false;
  try {
    return communications.GetPlexbuild().GetDateTimeCreator(index).enabled == 0;
  } catch (...) {
    // Asked again for a date/time tag's record, the same failure says it
    // is none (KQL::Exception) or fails the load: either way the
    // communication is left to the registration.
    return false;
  }
}

}  // namespace

AheadRegistrar::AheadRegistrar(const RegistrationContext& context, const std::vector<TagCommRecord>& records,
                               bool gateways, std::uint32_t tagCount)
    : m_context(context), m_records(records) {
  const std::uint8_t count = context.communications.GetCount();
  m_communications.resize(count);
  if (gateways || tagCount < MinTags) return;
  for (std::uint8_t i = 0; i < count; ++i) {
    Communication& c = m_communications[i];
    const KQL::CreatorAbs* creator = context.communications.GetCreator(i).get();
    c.numeric = creator && creator->UsesNumericAddresses();
    c.taken = Qualifies(context, i);
    m_active = m_active || c.taken;
  }
  if (!m_active) return;
  // Room for a communication's tags as its records count them (a tag has
  // a record of its own as a rule), at once and before any is offered, as
  // the registration makes it.
  std::vector<std::size_t> perCommunication(count, 0);
  for (const TagCommRecord& record : records) {
    if (record.CommIndex() < count) ++perCommunication[record.CommIndex()];
  }
  for (std::uint8_t i = 0; i < count; ++i) {
    Communication& c = m_communications[i];
    if (!c.taken) continue;
    c.group.reserve(GroupSize);
    c.answers.tags.reserve(perCommunication[i]);
    c.answers.accepted.reserve(perCommunication[i]);
    context.communications.GetProxy(i).ReserveTags(perCommunication[i]);
  }
  m_functions.assign(tagCount, 0);
}

AheadRegistrar::~AheadRegistrar() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
  }
  m_changed.notify_one();
  m_thread.join();
}

void AheadRegistrar::Begin(const TagDefEntry* definitions) {
  if (!m_active) return;
  m_definitions = definitions;
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to spare: the registration offers every tag itself.
    m_active = false;
    for (Communication& c : m_communications) c.taken = false;
  }
}

void AheadRegistrar::Publish(std::uint32_t count) {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_published = count;
  }
  m_changed.notify_one();
}

void AheadRegistrar::Finish() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_published = static_cast<std::uint32_t>(m_functions.size());
    m_finished = true;
  }
  m_changed.notify_one();
}

void AheadRegistrar::Wait() {
  if (!m_thread.joinable()) return;
  Finish();
  m_thread.join();
  if (m_error) std::rethrow_exception(m_error);
}

const AheadRegistrar::Answers& AheadRegistrar::AnswersOf(std::uint8_t commIndex) const {
  static const Answers none;
  return commIndex < m_communications.size() ? m_communications[commIndex].answers : none;
}

void AheadRegistrar::Run() {
  try {
    SymbolAloneReader names(m_context.texts);
    std::uint32_t done = 0;
    for (;;) {
      std::uint32_t upto;
      bool finished;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_cancelled || m_finished || m_published > done; });
        if (m_cancelled) return;
        upto = m_published;
        finished = m_finished;
      }
      for (; done < upto && !m_stopped; ++done) Take(m_definitions[done], names);
      if (m_stopped || (finished && done == upto)) break;
    }
    for (std::size_t i = 0; i < m_communications.size(); ++i) Offer(std::uint8_t(i), m_communications[i]);
    m_finishedAll = !m_stopped && m_tookAll && done == static_cast<std::uint32_t>(m_functions.size());
  } catch (...) {
    m_error = std::current_exception();
  }
}

void AheadRegistrar::Take(const TagDefEntry& definition, SymbolAloneReader& names) {
  const std::uint32_t recordIndex = definition.CommRecordIndex();
  if (recordIndex == 0xFFFFFFFF) return;
  // A record the section does not have fails the building of the sets.
  if (recordIndex >= m_records.size()) {
    m_stopped = true;
    m_tookAll = false;
    return;
  }
  const TagCommRecord& record = m_records[recordIndex];
  // Arrays and structures are offered after every simple tag.
  if (record.hasMembers || record.ElementCount() != 0) return;
  const TagEntry entry = MakeSimpleEntry(definition, record, m_functions[definition.tagId]);
  const std::uint8_t index = record.CommIndex();
  // The registration's test of a tag it may offer with others: its
  // address's communication is the value's, its life time the record's,
  // a numeric address names an address text.
  if (index >= m_communications.size() || entry.CommIndex() != index || entry.IsF1() ||
      (m_communications[index].numeric && record.bytes[25] >= m_context.addressTexts.size())) {
    m_stopped = true;
    m_tookAll = false;
    return;
  }
  Communication& c = m_communications[index];
  if (!c.taken || c.stopped) {
    m_tookAll = false;
    return;
  }
  std::string_view name;
  if (!names.Read(record, name)) {
    // Offered with a bag: this and the communication's later tags are
    // the registration's.
    c.stopped = true;
    m_tookAll = false;
    return;
  }
  c.group.push_back(kq::Core::Tag::NamedTag{definition.data, name, GetRegistrationMode(entry), record.LifeTimeCycle()});
  if (c.group.size() == GroupSize) Offer(index, c);
}

void AheadRegistrar::Offer(std::uint8_t commIndex, Communication& c) {
  if (c.group.empty()) return;
  m_context.communications.GetProxy(commIndex).RegisterNamedTags(c.group, m_accepted);
  c.answers.tags.insert(c.answers.tags.end(), c.group.begin(), c.group.end());
  c.answers.accepted.insert(c.answers.accepted.end(), m_accepted.begin(), m_accepted.end());
  c.group.clear();
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
