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
  BusyObserver(Value& value, boost::function<void(bool)>& operation) : m_value(value), m_operation(operation) {}
  void OnValueChanged(DataModel::DataAbs*) override {
    if (m_operation) m_operation(m_value.GetBool());
  }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}

 private:
  Value& m_value;
  boost::function<void(bool)>& m_operation;
};

void Attach(Value* value, boost::function<void(bool)>& operation) {
  if (value && value->GetData())
    value->GetData()->AddObserver(std::unique_ptr<DataModel::ObserverAbs>(new BusyObserver(*value, operation)));
}

}  // namespace

Deserializer::Deserializer(SectionReader& reader, ProjectAbs& project, const std::uint8_t* header, Factory& factory,
                           TagServicesAbs& tagServices)
    : m_reader(reader),
      m_project(project),
      m_header(header),
      m_factory(factory),
      m_tagServices(tagServices),
      m_plexbuild(factory.CreatePlexbuild()),
      m_q2qStarter(boost::make_shared<Q2QServiceStarter>()) {}

Deserializer::~Deserializer() = default;

bool Deserializer::Deserialize() {
  m_commCount = m_header[212];
  if (m_commCount > MaxCommunications) {
    SystemMessage::Error("The project has " + std::to_string(unsigned(m_commCount)) + " communications, but at most " +
                             std::to_string(MaxCommunications) + " are supported",
                         SystemMessage::ActionContinue);
    return false;
  }
  m_tagServices.SetCommunicationCount(m_commCount);
  m_project.SetCommunicationCount(m_commCount);
  ErrorReporter::Install();

  std::string commIni = m_project.GetProjectDirectory() + "appl/comm.ini";
  if (const ConfigAbs* config = m_project.GetConfiguration()) commIni = config->GetCommIniPath();
  try {
    m_plexbuild->Open(commIni);
  } catch (const KQL::Exception& e) {
    SystemMessage::Error(e.what(), SystemMessage::ActionContinue);
    return false;
  }

  if (m_trace) m_trace->StartMemoryTrace();
  m_communications.reset(new CommunicationSet(m_project, *m_plexbuild, m_commCount));
  if (!CommunicationCreator(*m_communications).CreateAll()) return false;
  if (m_trace) m_trace->StopMemoryTrace("Communication creation");
  if (m_trace) m_trace->StartTimer();
  const bool tagPart = DeserializeTagPart();
  if (m_trace) m_trace->Write("Deserialization of " + std::to_string(U32At(m_header, 236)) + " tags");
  if (!tagPart) return false;
  RegisterTags();
  m_starter = m_factory.CreateCommunicationsStarter(*m_context, *m_sets);
  return true;
}

void Deserializer::StartCommunications() {
  if (m_starter) m_starter->Start();
}

bool Deserializer::DeserializeTagPart() {
  const bool ok = ReadTagCommSection(m_reader, m_header, m_records);
  if (!ok) SystemMessage::Error("Wrong file structure (tag comm)", SystemMessage::ActionContinue);

  m_texts.reset(new StringMap());
  // The tags' texts: without them the tags cannot be made.
  if (!LoadStringTable(m_reader, U32At(m_header, 284), U32At(m_header, 288), *m_texts)) return false;

  m_addressTexts.reset(new std::vector<std::string>());
  ReadAddressTextList(*m_addressTexts, m_reader, U32At(m_header, 448), m_header[452]);

  m_gateways.reset(new ::Tag::Gateway::Container());
  ReadGatewaySection(m_reader, U32At(m_header, 280), *m_gateways);

  m_context.reset(new RegistrationContext{*m_communications, *m_texts, *m_addressTexts});
  DeserializeTags();
  // The busy observer watches system value 112: make sure it exists.
  EnsureSystemValues(m_project, m_tagServices, *m_systemValues);
  AttachBusyObservers();
  SetUpGateways();
  TagSetPrinter(*m_texts).Print(*m_sets);
  return ok;
}

void Deserializer::DeserializeTags() {
  m_container = m_q2qStarter->GetContainer();
  m_container->Clear();
  m_sets.reset(new TagSets());
  m_systemValues = m_tagServices.CreateSystemValueFactory(m_project);
  ValueStoreAbs& store = m_tagServices.GetValueStore();
  // The tag sets point into the container: it gets its room for the
  // system and internal entries with the tags' (one allocation, no copy
  // of every entry when they come), and never moves.
  // The simple tags that can go to their communications before the sets
  // are made go there on a thread of its own while the definitions are
  // read; the registration takes their answers.
  // The count comes from the file: a section that cannot hold it takes
  // nothing ahead (the definitions' reading refuses it, naming it) and
  // gets no room made for it.
  const std::uint32_t tagCount = U32At(m_header, 236);
  const bool fits = m_reader.Fits(U32At(m_header, 240), tagCount, TagDefContainerDeserializer::MinRecordSize);
  m_ahead.reset(new AheadRegistrar(*m_context, m_records, m_gateways->Size() != 0, fits ? tagCount : 0));
  TagDefContainerDeserializer definitions(tagCount, m_reader, U32At(m_header, 240), m_bitReferences, *m_texts,
                                          m_project, store, *m_systemValues,
                                          SystemValueTagIdCount + InternalTagIdCount);
  definitions.SetAheadRegistrar(m_ahead->Active() ? m_ahead.get() : nullptr);
  definitions.Deserialize(*m_container);
  m_container->Entries().reserve(m_container->Size() + SystemValueTagIdCount + InternalTagIdCount);

  TagSetBuilder builder(m_records);
  builder.AddModifier(std::make_shared<TagCreatorModifierSysTags>());
  builder.AddModifier(std::make_shared<TagCreatorModifierGateway>(*m_gateways, m_records, *m_container));
  builder.Build(*m_container, *m_sets);

  m_tagServices.InitializeControlStatus(m_project);
  SpecialTagRegistrar(*m_sets, *m_context).RegisterAll();

  TagDefEntry internal;
  internal.record[5] |= 0x04;
  for (std::uint32_t id = SystemValueTagIdFirst; id < SystemValueTagIdFirst + SystemValueTagIdCount; ++id) {
    Value* value = store.GetValue(id);
    m_container->Entries().emplace_back(internal.record, value ? value->GetData() : nullptr);
  }
  internal.record[5] &= std::uint8_t(~0x04);
  for (std::uint32_t id = InternalTagIdFirst; id < InternalTagIdFirst + InternalTagIdCount; ++id) {
    Value* value = store.GetValue(id);
    m_container->Entries().emplace_back(internal.record, value ? value->GetData() : nullptr);
  }
}

void Deserializer::RegisterTags() {
  TagRegistrar(*m_context, m_observer).Register(*m_sets, m_ahead.get());
  m_ahead.reset();
  RegisterSlavesWithMasters();
  SetUpSubscriptions();
  ResolveBitReferences();
}

void Deserializer::RegisterSlavesWithMasters() {
  // Without gateways there is no slave to register.
  if (m_gateways->Pairs().empty()) return;
  std::map<std::uint32_t, const TagEntry*> simple;
  for (const TagEntry& entry : m_sets->simple) simple.emplace(entry.definition->tagId, &entry);
  for (const auto& pair : m_gateways->Pairs()) {
    const auto master = simple.find(pair.first);
    const auto slave = simple.find(pair.second);
    if (master == simple.end() || slave == simple.end() || !master->second->IsRegistered() ||
        !slave->second->definition->data)
      continue;
    const TagEntry& entry = *master->second;
    const AddressBag bag = GetTagAddressProperties(*m_context, *entry.record);
    if (!bag) continue;
    const std::uint8_t index = entry.CommIndex();
    kq::Core::Tag::SimpleTag tag(slave->second->definition->data, boost::make_shared<kq::TagAddressBag>(*bag),
                                 GetRegistrationMode(entry), LifeTimeCycleOf(*m_context, entry, index));
    // A refusal leaves the slave to the gateway's own copying; the
    // start-up synchronisation of its communication then stays undone.
    m_communications->GetProxy(index).RegisterTag(tag);
  }
}

void Deserializer::SetUpSubscriptions() {
  auto visit = [this](const TagEntry& e) {
    if (!(e.flags & TagEntry::FlagOption2) || !e.definition->value) return;
    const bool subscribe =
        (e.flags & TagEntry::FlagOption3) || ((e.flags & TagEntry::FlagGateway) && (e.flags & TagEntry::FlagMaster));
    if (e.definition->CommRecordIndex() != 0xFFFFFFFF) {
      m_tagServices.AddStartupValueByType(e.definition->DataTypeCode(), *e.definition->value);
      if (subscribe) m_tagServices.Subscribe(*e.definition->value);
    }
    // The first bit tag read with option bit 2 sets the project's flag;
    // every other tag leaves it as it is.
    if (e.definition->DataTypeCode() == 1 && e.record && (e.record->Options() & 0x04) && !m_project.GetBitTagFlag())
      m_project.SetBitTagFlag(true);
  };
  // The values lie apart in memory at no stride the hardware follows:
  // each is asked for some tags ahead of its visit.
  constexpr std::size_t Ahead = 8;
  const auto begin = m_sets->simple.begin();
  const std::size_t count = m_sets->simple.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + Ahead < count && begin[std::ptrdiff_t(i + Ahead)].definition)
      kq::Utility::PrefetchLine(begin[std::ptrdiff_t(i + Ahead)].definition->value);
    visit(begin[std::ptrdiff_t(i)]);
  }
  for (const auto& item : m_sets->arrays)
    for (const TagEntry& e : item.second.elements) visit(e);
  for (const auto& item : m_sets->structs)
    for (const TagEntry& e : item.second.members)
      if (U32At(e.definition->record.data(), 0) != 0xFFFFFFFF) visit(e);
}

void Deserializer::AttachBusyObservers() {
  TagRuntimeData& data = m_project.GetTagRuntimeData();
  Attach(m_project.FindSystemValue(112), data.firstBusy);
  Attach(data.GetBusyValue(), data.secondBusy);
}

void Deserializer::SetUpGateways() {
  ValueStoreAbs& store = m_tagServices.GetValueStore();
  for (const auto& pair : m_gateways->Pairs()) {
    Value* master = store.GetValue(pair.first);
    Value* slave = store.GetValue(pair.second);
    if (!master || !slave) throw std::runtime_error("deser: gateway: cannot get master or slave value");
    m_tagServices.AddGateway(*master, *slave);
  }
}

void Deserializer::ResolveBitReferences() {
  ValueStoreAbs& store = m_tagServices.GetValueStore();
  for (const auto& reference : m_bitReferences) {
    BitValue* bit = static_cast<BitValue*>(reference.first);
    if (Value* target = store.GetValue(reference.second)) {
      bit->referencedValue = target;
      m_tagServices.AddStartupValue(*target, true);
    } else {
      bit->definitionFlags[3] = 0;
    }
  }
}

void EnsureSystemValues(ProjectAbs& project, TagServicesAbs& tagServices, SystemValueFactoryAbs& factory) {
  static const std::uint8_t ids[] = {132, 136, 112, 113, 114, 115, 116, 117, 118, 119, 120};
  for (std::uint8_t id : ids) {
    if (project.FindSystemValue(id)) continue;
    std::unique_ptr<Value> value = id == 132   ? factory.CreateUInt32(id)
                                   : id == 136 ? factory.CreateString(id)
                                               : factory.CreateBool(id);
    Value* raw = value.get();
    tagServices.AdoptValue(std::move(value));
    project.AddSystemValue(id, raw);
  }
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
