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
bool Qualifies(const RegistrationContext& context, std::uint8_t index)
{
    CommunicationSet& communications = context.communications;
    if (communications.GetProxy(index).IsEmpty())
        return false;
    const KQL::CreatorAbs* creator = communications.GetCreator(index).get();
    if (!creator || creator->UsesNumericAddresses() || !creator->SymbolIsTheAddress())
        return false;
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
    : context_(context), records_(records)
{
    const std::uint8_t count = context.communications.GetCount();
    communications_.resize(count);
    if (gateways || tagCount == 0)
        return;
    for (std::uint8_t i = 0; i < count; ++i) {
        Communication& c = communications_[i];
        const KQL::CreatorAbs* creator = context.communications.GetCreator(i).get();
        c.numeric = creator && creator->UsesNumericAddresses();
        c.taken = Qualifies(context, i);
        active_ = active_ || c.taken;
    }
    if (!active_)
        return;
    // Room for a communication's tags as its records count them (a tag has
    // a record of its own as a rule), at once and before any is offered, as
    // the registration makes it.
    std::vector<std::size_t> perCommunication(count, 0);
    for (const TagCommRecord& record : records) {
        if (record.CommIndex() < count)
            ++perCommunication[record.CommIndex()];
    }
    for (std::uint8_t i = 0; i < count; ++i) {
        Communication& c = communications_[i];
        if (!c.taken)
            continue;
        c.group.reserve(GroupSize);
        c.answers.tags.reserve(perCommunication[i]);
        c.answers.accepted.reserve(perCommunication[i]);
        context.communications.GetProxy(i).ReserveTags(perCommunication[i]);
    }
    functions_.assign(tagCount, 0);
}

AheadRegistrar::~AheadRegistrar()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

void AheadRegistrar::Begin(const TagDefEntry* definitions)
{
    if (!active_)
        return;
    definitions_ = definitions;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to spare: the registration offers every tag itself.
        active_ = false;
        for (Communication& c : communications_)
            c.taken = false;
    }
}

void AheadRegistrar::Publish(std::uint32_t count)
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        published_ = count;
    }
    changed_.notify_one();
}

void AheadRegistrar::Finish()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        published_ = static_cast<std::uint32_t>(functions_.size());
        finished_ = true;
    }
    changed_.notify_one();
}

void AheadRegistrar::Wait()
{
    if (!thread_.joinable())
        return;
    Finish();
    thread_.join();
    if (error_)
        std::rethrow_exception(error_);
}

const AheadRegistrar::Answers& AheadRegistrar::AnswersOf(std::uint8_t commIndex) const
{
    static const Answers none;
    return commIndex < communications_.size() ? communications_[commIndex].answers : none;
}

void AheadRegistrar::Run()
{
    try {
        SymbolAloneReader names(context_.texts);
        std::uint32_t done = 0;
        for (;;) {
            std::uint32_t upto;
            bool finished;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return cancelled_ || finished_ || published_ > done; });
                if (cancelled_)
                    return;
                upto = published_;
                finished = finished_;
            }
            for (; done < upto && !stopped_; ++done)
                Take(definitions_[done], names);
            if (stopped_ || (finished && done == upto))
                break;
        }
        for (std::size_t i = 0; i < communications_.size(); ++i)
            Offer(std::uint8_t(i), communications_[i]);
        finishedAll_ = !stopped_ && tookAll_ && done == static_cast<std::uint32_t>(functions_.size());
    } catch (...) {
        error_ = std::current_exception();
    }
}

void AheadRegistrar::Take(const TagDefEntry& definition, SymbolAloneReader& names)
{
    const std::uint32_t recordIndex = definition.CommRecordIndex();
    if (recordIndex == 0xFFFFFFFF)
        return;
    // A record the section does not have fails the building of the sets.
    if (recordIndex >= records_.size()) {
        stopped_ = true;
        tookAll_ = false;
        return;
    }
    const TagCommRecord& record = records_[recordIndex];
    // Arrays and structures are offered after every simple tag.
    if (record.hasMembers || record.ElementCount() != 0)
        return;
    const TagEntry entry = MakeSimpleEntry(definition, record, functions_[definition.tagId]);
    const std::uint8_t index = record.CommIndex();
    // The registration's test of a tag it may offer with others: its
    // address's communication is the value's, its life time the record's,
    // a numeric address names an address text.
    if (index >= communications_.size() || entry.CommIndex() != index || entry.IsF1() ||
        (communications_[index].numeric && record.bytes[25] >= context_.addressTexts.size())) {
        stopped_ = true;
        tookAll_ = false;
        return;
    }
    Communication& c = communications_[index];
    if (!c.taken || c.stopped) {
        tookAll_ = false;
        return;
    }
    std::string_view name;
    if (!names.Read(record, name)) {
        // Offered with a bag: this and the communication's later tags are
        // the registration's.
        c.stopped = true;
        tookAll_ = false;
        return;
    }
    c.group.push_back(kq::Core::Tag::NamedTag{definition.data, name, GetRegistrationMode(entry), record.LifeTimeCycle()});
    if (c.group.size() == GroupSize)
        Offer(index, c);
}

void AheadRegistrar::Offer(std::uint8_t commIndex, Communication& c)
{
    if (c.group.empty())
        return;
    context_.communications.GetProxy(commIndex).RegisterNamedTags(c.group, accepted_);
    c.answers.tags.insert(c.answers.tags.end(), c.group.begin(), c.group.end());
    c.answers.accepted.insert(c.answers.accepted.end(), accepted_.begin(), accepted_.end());
    c.group.clear();
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
