#include "recipe/rpc/ServiceHandlerKDX.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeDataLease.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"
#include "recipe/rpc/Server.h"
#include "rpc/Exception.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

#include <algorithm>

namespace Recipe {
namespace Rpc {

bool ServiceHandlerKDX::Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) {
  Message request;
  Q2Q::detail::MarshallReader reader(payload);
  try {
    if (!Read(reader, Direction::Request, request)) {
      KPN_LOG(kq::Logger::Log::Warning, "Recipe")
          << "Recipe request " << unsigned(request.operation) << " is not served here; dropped\n";
      return true;
    }
  } catch (const Q2Q::detail::MarshallReadBufferUnderflow&) {
    KPN_LOG(kq::Logger::Log::Warning, "Recipe")
        << "Recipe request " << unsigned(request.operation) << " ended early; dropped\n";
    return true;
  }
  const boost::shared_ptr<Server> server = m_server;
  const boost::shared_ptr<ManagerLink> link = m_link;
  KPN::Utility::WorkQueue::Instance().Post([server, link, connection, token, request] {
    if (link->manager) ExecuteRequest(*link->manager, *server, connection, token, request);
  });
  return true;
}

namespace {

Value* TagValue(std::uint32_t id) {
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  return store ? store->GetValue(id) : nullptr;
}

std::vector<std::uint32_t> ElementTagIds(RecipeData& data) {
  std::vector<std::int32_t> ids;
  data.GetFile().CollectTagIds(ids);
  std::vector<std::uint32_t> bound;
  for (std::int32_t id : ids)
    if (id >= 0) bound.push_back(static_cast<std::uint32_t>(id));
  return bound;
}

void WriteInto(Value& value, const std::vector<unsigned char>& bytes) {
  if (DataModel::DataAbs* data = value.GetData()) Tag::Rpc::DeserializeData(*data, bytes);
}

// The values of the recipe's element tags; any other tag a peer names is
// left alone.
void WriteElementValues(RecipeData& data, const std::vector<Tag::Rpc::SerializedValue>& values) {
  const std::vector<std::uint32_t> elements = ElementTagIds(data);
  std::size_t skipped = 0;
  for (const Tag::Rpc::SerializedValue& received : values) {
    Value* value = std::find(elements.begin(), elements.end(), received.tagId) != elements.end()
                       ? TagValue(received.tagId)
                       : nullptr;
    if (value)
      WriteInto(*value, received.bytes);
    else
      ++skipped;
  }
  if (skipped) {
    KPN_LOG(kq::Logger::Log::Warning, "Recipe")
        << skipped << " value(s) of a recipe request name no element of recipe "
        << (data.GetDefinition() ? data.GetDefinition()->GetNumber() : 0) << "; not written\n";
  }
}

std::vector<unsigned char> BytesOf(std::uint32_t tagId) {
  Value* value = TagValue(tagId);
  const DataModel::DataAbs* data = value ? value->GetData() : nullptr;
  return data ? Tag::Rpc::SerializeData(*data) : std::vector<unsigned char>();
}

std::vector<Tag::Rpc::SerializedValue> ElementValues(RecipeData& data) {
  std::vector<Tag::Rpc::SerializedValue> values;
  for (std::uint32_t id : ElementTagIds(data)) {
    if (!TagValue(id)) continue;
    Tag::Rpc::SerializedValue value;
    value.tagId = id;
    value.bytes = BytesOf(id);
    values.push_back(std::move(value));
  }
  return values;
}

bool HasEntryField(std::uint8_t operation) {
  using namespace RequestId;
  return operation != SaveAsNextRecipeEntryVar && operation != SearchNextRecipeEntry &&
         operation != SearchRecipeEntry && operation != RefreshRecipeLabels;
}

// The loads and saves take 0xFFFF for the recipe's current entry.
bool TakesCurrentEntry(std::uint8_t operation) {
  using namespace RequestId;
  return operation == LoadRecipe || operation == SaveRecipe || operation == SaveRecipeByButton;
}

bool IsValid(RecipeManager& manager, const RecipeDataLease& data, const Message& request) {
  if (request.recipe >= manager.GetRecipeCount() || !data) return false;
  if (HasEntryField(request.operation) &&
      !(request.entry < data->GetEntryCount() ||
        (request.entry == RecipeData::CurrentEntry && TakesCurrentEntry(request.operation))))
    return false;
  // The save-as requests name the tag whose text becomes the entry's name.
  const bool namesTag =
      request.operation == RequestId::SaveAsRecipeEntryVar || request.operation == RequestId::SaveAsNextRecipeEntryVar;
  if (namesTag) {
    Value* name = TagValue(request.tagId);
    if (!name || !name->IsString()) return false;
  }
  return true;
}

Message WithClient(Message message, std::uint8_t client) {
  message.client = client;
  return message;
}

Message EntryName(const Message& request, std::uint8_t flag, const std::string& name) {
  Message note =
      WithClient(Notification(NotificationId::ChangeEntryNameKVB, request.recipe, request.entry), request.client);
  note.flag = flag;
  note.text = name;
  return note;
}

Message SavedAs(const Message& request) {
  Message note =
      WithClient(Notification(NotificationId::SaveRecipeEntryAsKVB, request.recipe, request.entry), request.client);
  note.text = request.text;
  return note;
}

Message CopiedEntry(std::uint16_t recipe, std::uint16_t source, std::uint16_t target, const std::string& name) {
  Message note = Notification(NotificationId::UpdateCopiedRecipeEntryKVB, recipe, source);
  note.target = target;
  note.text = name;
  return note;
}

std::uint8_t Result(bool done) { return done ? 1 : 0; }

// One request on the recipe it names: what it answers and what the other
// web processes are told.
struct Execution {
  RecipeManager& manager;
  RecipeData& data;
  const Message& q;
  Reply reply;
  std::vector<Message> notes;

  void Save() {
    if (q.operation == RequestId::SaveRecipe) WriteElementValues(data, q.values);
    manager.SelectRecipeEntry(q.recipe, q.entry);
    reply.result = Result(manager.SaveRecipe(q.recipe, q.entry, true));
  }

  void Load() {
    if (!manager.LoadRecipeEntry(q.recipe, q.entry, false)) return;
    reply.result = 1;
    reply.values = ElementValues(data);
    const RecipeDefinition* definition = manager.GetRecipe(q.recipe);
    notes.push_back(Notification(NotificationId::UpdateLoadedRecipeKVB, q.recipe,
                                 definition ? definition->GetCurrentEntry() : RecipeData::CurrentEntry));
  }

  // The element values and the text of the name tag, as the peer sent them.
  void WriteValuesAndNameTag() {
    WriteElementValues(data, q.values);
    if (Value* name = TagValue(q.tagId)) WriteInto(*name, q.tagBytes);
  }

  void SaveAsVar() {
    WriteValuesAndNameTag();
    manager.SelectRecipeEntry(q.recipe, q.entry);
    // The recipe control that asks is the web process's own: without one
    // on the runtime's screen the entry is saved in the recipe's data.
    if (manager.GetControlRegistry().FindShown(q.recipe))
      reply.result = Result(manager.SaveAsRecipeEntryVar(q.recipe, q.entry, q.argument, q.tagId, false));
    else
      reply.result = Result(manager.SaveEntryUnderTagText(data, q.entry, q.argument, q.tagId));
    if (!reply.result) return;
    Message note = Notification(NotificationId::UpdateRecipeControlEntryNameKVB, q.recipe, q.entry);
    note.argument = q.argument;
    note.tagId = q.tagId;
    note.tagBytes = BytesOf(q.tagId);
    notes.push_back(note);
  }

  void SaveAsNextVar() {
    WriteValuesAndNameTag();
    const std::int32_t entry = data.FindFirstEmptyEntry(ActionSaveToNext);
    reply.number = static_cast<std::uint16_t>(entry < 0 ? 0 : entry);
    manager.SelectRecipeEntry(q.recipe, reply.number);
    reply.result = Result(manager.SaveAsNextRecipeEntryVar(q.recipe, q.argument, q.tagId, false));
  }

  void ChangeName() {
    reply.result = Result(manager.ChangeEntryName(q.recipe, q.entry, q.text, false));
    if (reply.result) notes.push_back(EntryName(q, q.flag, q.text));
  }

  void SaveAs() {
    manager.SelectRecipeEntry(q.recipe, q.entry);
    reply.result = Result(manager.SaveRecipeEntryAs(q.recipe, q.entry, q.text, false));
    if (reply.result) notes.push_back(SavedAs(q));
  }

  void CopyNext() {
    const std::int16_t target = manager.GetNextFreeEntry(q.recipe, ActionCopyToNext);
    std::string name;
    if (target < 0 || !manager.CopyEntryTo(q.recipe, q.entry, static_cast<std::uint16_t>(target), name)) return;
    reply.result = 1;
    reply.number = static_cast<std::uint16_t>(target);
    reply.text = name;
    notes.push_back(CopiedEntry(q.recipe, q.entry, reply.number, name));
  }

  void ChangeProtection() {
    reply.result = Result(manager.ChangeRecipeProtection(q.recipe, q.entry, false));
    if (reply.result)
      notes.push_back(WithClient(Notification(NotificationId::UpdateProtectionKVB, q.recipe, q.entry), q.client));
  }

  void Search() {
    reply.result = Result(q.operation == RequestId::SearchNextRecipeEntry
                              ? manager.SearchNextRecipeEntry(q.recipe, q.mode, false)
                              : manager.SearchRecipeEntry(q.recipe, q.text, q.mode, false));
    reply.number = static_cast<std::uint16_t>(std::max(0, data.GetSearchPosition()));
    if (reply.result)
      notes.push_back(Notification(NotificationId::UpdateRecipeControlsSelectionKVB, q.recipe, reply.number));
  }

  void SaveAsLoad() {
    reply.result = Result(manager.SaveAsLoadRecipeEntry(q.recipe, q.entry, q.text, false));
    if (!reply.result) return;
    notes.push_back(EntryName(q, 0, q.text));
    notes.push_back(Notification(NotificationId::UpdateLoadedRecipeKVB, q.recipe, q.entry));
  }

  void ClearEntry() {
    reply.result = Result(manager.ClearRecipeEntry(q.recipe, q.entry, false));
    if (reply.result) notes.push_back(EntryName(q, 1, std::string()));
  }

  void Paste() {
    if (!manager.PasteRecipeEntry(q.recipe, q.entry, false)) return;
    reply.result = 1;
    reply.text = data.GetEntryName(q.entry);
    notes.push_back(
        CopiedEntry(q.recipe, static_cast<std::uint16_t>(std::max(0, data.GetCopiedEntry())), q.entry, reply.text));
  }

  void Copy() {
    reply.result = Result(manager.CopyRecipeEntry(q.recipe, q.entry, false));
    reply.number = q.entry;
    notes.push_back(Notification(NotificationId::UpdateRecipeControlsSelectionKVB, q.recipe, q.entry));
  }

  void NewNext() {
    const std::int16_t entry = manager.GetNextFreeEntry(q.recipe, ActionNewToNext);
    reply.number = static_cast<std::uint16_t>(entry < 0 ? 0 : entry);
    reply.result = Result(manager.NewNextRecipeEntry(q.recipe, q.entry, q.text, false));
    if (reply.result) notes.push_back(SavedAs(q));
  }

  void Run() {
    using namespace RequestId;
    switch (q.operation) {
      case SaveRecipe:
      case SaveRecipeByButton: Save(); break;
      case LoadRecipe: Load(); break;
      case SaveAsRecipeEntryVar: SaveAsVar(); break;
      case SaveAsNextRecipeEntryVar: SaveAsNextVar(); break;
      case ChangeEntryName: ChangeName(); break;
      case SaveRecipeEntryAs: SaveAs(); break;
      case CopyNextRecipeEntry: CopyNext(); break;
      case ChangeRecipeProtection: ChangeProtection(); break;
      case SearchNextRecipeEntry:
      case SearchRecipeEntry: Search(); break;
      case SaveAsLoadRecipeEntry: SaveAsLoad(); break;
      case ClearRecipeEntry: ClearEntry(); break;
      case PasteRecipeEntry: Paste(); break;
      case RestoreRecipeEntry: reply.result = Result(manager.RestoreRecipeEntry(q.recipe, q.entry, false)); break;
      case CopyRecipeEntry: Copy(); break;
      case NewNextRecipeEntry: NewNext(); break;
      default: break;
    }
  }
};

void Answer(Server& server, int connection, Q2Q::Token token, std::uint8_t operation, const Reply& reply,
            const std::vector<Message>& notes) {
  server.Answer(connection, token, operation, reply);
  for (const Message& note : notes) server.NotifyAllBut(connection, note);
}

// The manager itself tells every web process the names it reloads.
void RefreshLabels(RecipeManager& manager, Server& server, int connection, Q2Q::Token token, const Message& q) {
  Reply reply;
  if (q.recipe < manager.GetRecipeCount()) reply.result = Result(manager.RefreshRecipeLabels(q.client, q.recipe, true));
  reply.number = static_cast<std::uint16_t>(manager.GetRecipeCount());
  Answer(server, connection, token, q.operation, reply, std::vector<Message>());
}

}  // namespace

void ExecuteRequest(RecipeManager& manager, Server& server, int connection, Q2Q::Token token, const Message& request) {
  if (request.operation == RequestId::RefreshRecipeLabels) {
    RefreshLabels(manager, server, connection, token, request);
    return;
  }
  const ScopedFlagRestorer restorer(manager);
  manager.SetCallerClient(request.client);
  const RecipeDataLease data(manager, request.recipe < manager.GetRecipeCount() ? request.recipe : 0);
  if (!IsValid(manager, data, request)) {
    KPN_LOG(kq::Logger::Log::Warning, "Recipe")
        << "Recipe request " << unsigned(request.operation) << " names no entry of the project's recipes; refused\n";
    Answer(server, connection, token, request.operation, Reply(), std::vector<Message>());
    return;
  }
  Execution execution{manager, *data, request, Reply(), std::vector<Message>()};
  execution.Run();
  Answer(server, connection, token, request.operation, execution.reply, execution.notes);
}

}  // namespace Rpc
}  // namespace Recipe
