#include "project/load/Deserializer.h"

#include "project/config/ConfigAbs.h"
#include "project/ProjectAbs.h"
#include "platform/comm/KQL/Exception.h"
#include "platform/comm/kq/Manager.h"
#include "platform/comm/kq/Utility/OpenHashTable.h"
#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "project/load/ErrorReporter.h"
#include "project/load/LoadTraceAbs.h"
#include "project/load/TagServicesAbs.h"
#include "project/tags/AheadRegistrar.h"
#include "project/tags/CommSections.h"
#include "project/tags/Identifiers.h"
#include "project/tags/SpecialTagRegistrar.h"
#include "project/tags/StructTagBuilder.h"
#include "project/tags/SystemValueFactoryAbs.h"
#include "project/tags/TagAddress.h"
#include "project/tags/TagRegistrar.h"
#include "project/tags/TagRuntimeData.h"
#include "project/tags/TagSetPrinter.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"
#include "platform/comm/DataModel/DataAbs.h"
#include "sysmsg/SystemMessage.h"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace KPN {
namespace DeSer {
namespace Tag {

namespace {

// Hands every change of a value's truth to one of the busy indicator's
// operations.
class BusyObserver : public DataModel::ObserverAbs {
public:
    BusyObserver(Value& value, boost::function<void(bool)>& operation) : value_(value), operation_(operation) {}
    void OnValueChanged(DataModel::DataAbs*) override
    {
        if (operation_)
            operation_(value_.GetBool());
    }
    void OnBeginUpdate(DataModel::DataAbs*) override {}
    void OnEndUpdate(DataModel::DataAbs*) override {}

private:
    Value& value_;
    boost::function<void(bool)>& operation_;
};

void Attach(Value* value, boost::function<void(bool)>& operation)
{
    if (value && value->GetData())
        value->GetData()->AddObserver(std::unique_ptr<DataModel::ObserverAbs>(new BusyObserver(*value, operation)));
}

}  // namespace

Deserializer::Deserializer(SectionReader& reader, ProjectAbs& project, const std::uint8_t* header, Factory& factory,
                           TagServicesAbs& tagServices)
    : reader_(reader),
      project_(project),
      header_(header),
      factory_(factory),
      tagServices_(tagServices),
      plexbuild_(factory.CreatePlexbuild()),
      q2qStarter_(boost::make_shared<Q2QServiceStarter>())
{
}

Deserializer::~Deserializer() = default;

bool Deserializer::Deserialize()
{
    commCount_ = header_[212];
    if (commCount_ > MaxCommunications) {
        SystemMessage::Error("The project has " + std::to_string(unsigned(commCount_)) +
                                 " communications, but at most " + std::to_string(MaxCommunications) +
                                 " are supported",
                             SystemMessage::ActionContinue);
        return false;
    }
    tagServices_.SetCommunicationCount(commCount_);
    project_.SetCommunicationCount(commCount_);
    ErrorReporter::Install();

    std::string commIni = project_.GetProjectDirectory() + "appl/comm.ini";
    if (const ConfigAbs* config = project_.GetConfiguration())
        commIni = config->GetCommIniPath();
    try {
        plexbuild_->Open(commIni);
    } catch (const KQL::Exception& e) {
        SystemMessage::Error(e.what(), SystemMessage::ActionContinue);
        return false;
    }

    if (trace_)
        trace_->StartMemoryTrace();
    communications_.reset(new CommunicationSet(project_, *plexbuild_, commCount_));
    if (!CommunicationCreator(*communications_).CreateAll())
        return false;
    if (trace_)
        trace_->StopMemoryTrace("Communication creation");
    if (trace_)
        trace_->StartTimer();
    const bool tagPart = DeserializeTagPart();
    if (trace_)
        trace_->Write("Deserialization of " + std::to_string(U32At(header_, 236)) + " tags");
    if (!tagPart)
        return false;
    RegisterTags();
    starter_ = factory_.CreateCommunicationsStarter(*context_, *sets_);
    return true;
}

void Deserializer::StartCommunications()
{
    if (starter_)
        starter_->Start();
}

bool Deserializer::DeserializeTagPart()
{
    const bool ok = ReadTagCommSection(reader_, header_, records_);
    if (!ok)
        SystemMessage::Error("Wrong file structure (tag comm)", SystemMessage::ActionContinue);

    texts_.reset(new StringMap());
    // The tags' texts: without them the tags cannot be made.
    if (!LoadStringTable(reader_, U32At(header_, 284), U32At(header_, 288), *texts_))
        return false;

    addressTexts_.reset(new std::vector<std::string>());
    ReadAddressTextList(*addressTexts_, reader_, U32At(header_, 448), header_[452]);

    gateways_.reset(new ::Tag::Gateway::Container());
    ReadGatewaySection(reader_, U32At(header_, 280), *gateways_);

    context_.reset(new RegistrationContext{*communications_, *texts_, *addressTexts_});
    DeserializeTags();
    // The busy observer watches system value 112: make sure it exists.
    EnsureSystemValues(project_, tagServices_, *systemValues_);
    AttachBusyObservers();
    SetUpGateways();
    TagSetPrinter(*texts_).Print(*sets_);
    return ok;
}

void Deserializer::DeserializeTags()
{
    container_ = q2qStarter_->GetContainer();
    container_->Clear();
    sets_.reset(new TagSets());
    systemValues_ = tagServices_.CreateSystemValueFactory(project_);
    ValueStoreAbs& store = tagServices_.GetValueStore();
    // The tag sets point into the container: it gets its room for the
    // system and internal entries with the tags' (one allocation, no copy
    // of every entry when they come), and never moves.
    // The simple tags that can go to their communications before the sets
    // are made go there on a thread of its own while the definitions are
    // read; the registration takes their answers.
    // The count comes from the file: a section that cannot hold it takes
    // nothing ahead (the definitions' reading refuses it, naming it) and
    // gets no room made for it.
    const std::uint32_t tagCount = U32At(header_, 236);
    const bool fits = reader_.Fits(U32At(header_, 240), tagCount, TagDefContainerDeserializer::MinRecordSize);
    ahead_.reset(new AheadRegistrar(*context_, records_, gateways_->Size() != 0, fits ? tagCount : 0));
    TagDefContainerDeserializer definitions(tagCount, reader_, U32At(header_, 240), bitReferences_, *texts_,
                                            project_, store, *systemValues_,
                                            SystemValueTagIdCount + InternalTagIdCount);
    definitions.SetAheadRegistrar(ahead_->Active() ? ahead_.get() : nullptr);
    definitions.Deserialize(*container_);
    container_->Entries().reserve(container_->Size() + SystemValueTagIdCount + InternalTagIdCount);

    TagSetBuilder builder(records_);
    builder.AddModifier(std::make_shared<TagCreatorModifierSysTags>());
    builder.AddModifier(std::make_shared<TagCreatorModifierGateway>(*gateways_, records_, *container_));
    builder.Build(*container_, *sets_);

    tagServices_.InitializeControlStatus(project_);
    SpecialTagRegistrar(*sets_, *context_).RegisterAll();

    TagDefEntry internal;
    internal.record[5] |= 0x04;
    for (std::uint32_t id = SystemValueTagIdFirst; id < SystemValueTagIdFirst + SystemValueTagIdCount; ++id) {
        Value* value = store.GetValue(id);
        container_->Entries().emplace_back(internal.record, value ? value->GetData() : nullptr);
    }
    internal.record[5] &= std::uint8_t(~0x04);
    for (std::uint32_t id = InternalTagIdFirst; id < InternalTagIdFirst + InternalTagIdCount; ++id) {
        Value* value = store.GetValue(id);
        container_->Entries().emplace_back(internal.record, value ? value->GetData() : nullptr);
    }
}

void Deserializer::RegisterTags()
{
    TagRegistrar(*context_, observer_).Register(*sets_, ahead_.get());
    ahead_.reset();
    RegisterSlavesWithMasters();
    SetUpSubscriptions();
    ResolveBitReferences();
}

void Deserializer::RegisterSlavesWithMasters()
{
    // Without gateways there is no slave to register.
    if (gateways_->Pairs().empty())
        return;
    std::map<std::uint32_t, const TagEntry*> simple;
    for (const TagEntry& entry : sets_->simple)
        simple.emplace(entry.definition->tagId, &entry);
    for (const auto& pair : gateways_->Pairs()) {
        const auto master = simple.find(pair.first);
        const auto slave = simple.find(pair.second);
        if (master == simple.end() || slave == simple.end() || !master->second->IsRegistered() ||
            !slave->second->definition->data)
            continue;
        const TagEntry& entry = *master->second;
        const AddressBag bag = GetTagAddressProperties(*context_, *entry.record);
        if (!bag)
            continue;
        const std::uint8_t index = entry.CommIndex();
        kq::Core::Tag::SimpleTag tag(slave->second->definition->data, boost::make_shared<kq::TagAddressBag>(*bag),
                                     GetRegistrationMode(entry), LifeTimeCycleOf(*context_, entry, index));
        // A refusal leaves the slave to the gateway's own copying; the
        // start-up synchronisation of its communication then stays undone.
        communications_->GetProxy(index).RegisterTag(tag);
    }
}

void Deserializer::SetUpSubscriptions()
{
    auto visit = [this](const TagEntry& e) {
        if (!(e.flags & TagEntry::FlagOption2) || !e.definition->value)
            return;
        const bool subscribe = (e.flags & TagEntry::FlagOption3) ||
                               ((e.flags & TagEntry::FlagGateway) && (e.flags & TagEntry::FlagMaster));
        if (e.definition->CommRecordIndex() != 0xFFFFFFFF) {
            tagServices_.AddStartupValueByType(e.definition->DataTypeCode(), *e.definition->value);
            if (subscribe)
                tagServices_.Subscribe(*e.definition->value);
        }
        // The first bit tag read with option bit 2 sets the project's flag;
        // every other tag leaves it as it is.
        if (e.definition->DataTypeCode() == 1 && e.record && (e.record->Options() & 0x04) &&
            !project_.GetBitTagFlag())
            project_.SetBitTagFlag(true);
    };
    // The values lie apart in memory at no stride the hardware follows:
    // each is asked for some tags ahead of its visit.
    constexpr std::size_t Ahead = 8;
    const auto begin = sets_->simple.begin();
    const std::size_t count = sets_->simple.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + Ahead < count && begin[std::ptrdiff_t(i + Ahead)].definition)
            kq::Utility::PrefetchLine(begin[std::ptrdiff_t(i + Ahead)].definition->value);
        visit(begin[std::ptrdiff_t(i)]);
    }
    for (const auto& item : sets_->arrays)
        for (const TagEntry& e : item.second.elements)
            visit(e);
    for (const auto& item : sets_->structs)
        for (const TagEntry& e : item.second.members)
            if (U32At(e.definition->record.data(), 0) != 0xFFFFFFFF)
                visit(e);
}

void Deserializer::AttachBusyObservers()
{
    TagRuntimeData& data = project_.GetTagRuntimeData();
    Attach(project_.FindSystemValue(112), data.firstBusy);
    Attach(data.GetBusyValue(), data.secondBusy);
}

void Deserializer::SetUpGateways()
{
    ValueStoreAbs& store = tagServices_.GetValueStore();
    for (const auto& pair : gateways_->Pairs()) {
        Value* master = store.GetValue(pair.first);
        Value* slave = store.GetValue(pair.second);
        if (!master || !slave)
            throw std::runtime_error("deser: gateway: cannot get master or slave value");
        tagServices_.AddGateway(*master, *slave);
    }
}

void Deserializer::ResolveBitReferences()
{
    ValueStoreAbs& store = tagServices_.GetValueStore();
    for (const auto& reference : bitReferences_) {
        BitValue* bit = static_cast<BitValue*>(reference.first);
        if (Value* target = store.GetValue(reference.second)) {
            bit->referencedValue = target;
            tagServices_.AddStartupValue(*target, true);
        } else {
            bit->definitionFlags[3] = 0;
        }
    }
}

void EnsureSystemValues(ProjectAbs& project, TagServicesAbs& tagServices, SystemValueFactoryAbs& factory)
{
    static const std::uint8_t ids[] = {132, 136, 112, 113, 114, 115, 116, 117, 118, 119, 120};
    for (std::uint8_t id : ids) {
        if (project.FindSystemValue(id))
            continue;
        std::unique_ptr<Value> value =
            id == 132 ? factory.CreateUInt32(id) : id == 136 ? factory.CreateString(id) : factory.CreateBool(id);
        Value* raw = value.get();
        tagServices.AdoptValue(std::move(value));
        project.AddSystemValue(id, raw);
    }
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
