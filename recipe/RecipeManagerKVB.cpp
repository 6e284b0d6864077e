/*
 * Turns recipe operations into requests to the serving runtime and mirrors what succeeded into the
 * recipe data and controls held here. An operation usually builds its Message with RequestOf,
 * passes it through Send, and touches local state only after a true result. Names then go through
 * UpdateEntryName or the shown control's data, selections through ShowSelection, and loads through
 * AfterLoad. Where the runtime picks the entry, its number comes back in the Reply. The manager
 * and its service handler share m_link, whose pointer back to the manager is set in Bind and
 * cleared in the destructor.
 */
#include "recipe/RecipeManagerKVB.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "recipe/RecipeControlAbs.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeDataLease.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/rpc/Client.h"
#include "recipe/rpc/ManagerLink.h"
#include "recipe/rpc/ServiceHandlerKVB.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"

#include <boost/make_shared.hpp>

using namespace Recipe::Rpc;
using Recipe::RecipeControlAbs;
using Recipe::RecipeData;
using Recipe::RecipeDataLease;

namespace {

const char* const LoadFailed = "'Load' recipe function failed";
const char* const CommunicationNotWorking =
    "'Load' recipe function failed. At least one PLC communication is not working";

// Gives false in every case, so that a caller can report the failure and leave in one return
// statement.
bool Failed(const char* text) {
  SystemMessage::Error(text, SystemMessage::ActionContinue);
  return false;
}

// Null when no value store is installed or when the store gives no value for the id, so callers
// test the result before using it.
Value* TagValue(std::uint32_t id) {
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  return store ? store->GetValue(id) : nullptr;
}

// Controls report "nothing selected" as a negative number, while requests carry an unsigned one.
// So -1 becomes RecipeData::CurrentEntry and 3 stays 3.
std::uint16_t EntryOrCurrent(std::int32_t entry) {
  return entry < 0 ? RecipeData::CurrentEntry : static_cast<std::uint16_t>(entry);
}

// A web process without a number from its daemon (a test's stand-in) still
// speaks as a web process, never as the runtime (0).
RecipeManager::Environment WithWebClient(RecipeManager::Environment environment) {
  // The function is copied out before the member is replaced. The new function holds that copy by
  // value, because it outlives this call and would call itself if it went through the member.
  const std::function<std::uint8_t()> given = environment.clientNumber;
  environment.clientNumber = [given]() -> std::uint8_t {
    const std::uint8_t number = given ? given() : 0;
    // A given 4 stays 4; a given 0, or no function at all, becomes 1.
    return number ? number : RecipeManagerKVB::WebClientNumber;
  };
  return environment;
}

}  // namespace

RecipeManagerKVB::RecipeManagerKVB(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client)
    : RecipeManager(WithWebClient(EnvironmentOf(project))) {
  Bind(client);
}

RecipeManagerKVB::RecipeManagerKVB(const Environment& environment, const boost::shared_ptr<Q2Q::RpcClient>& client)
    : RecipeManager(WithWebClient(environment)) {
  Bind(client);
}

// Shared by both constructors, and runs after the base class is built with the wrapped
// environment.
void RecipeManagerKVB::Bind(const boost::shared_ptr<Q2Q::RpcClient>& client) {
  recipeClient = boost::make_shared<Client>(client);
  rpcClient = client;
  m_link = boost::make_shared<ManagerLink>();
  // Set before the service is bound, so that a notification handled right after the binding
  // already finds the manager.
  m_link->manager = this;
  recipeService.Bind(rpcClient, ServiceId, boost::make_shared<ServiceHandlerKVB>(m_link));
}

// The service handler shares ownership of the link, so the link can outlast this object. The
// pointer is cleared in the body, before the members are destroyed, so that the handler is not
// left with a dangling manager.
RecipeManagerKVB::~RecipeManagerKVB() { m_link->manager = nullptr; }

bool RecipeManagerKVB::CheckRecipes() {
  KPN_LOG(kq::Logger::Log::Info, "Recipe") << "Recipe files are checked by the serving runtime\n";
  return true;
}

bool RecipeManagerKVB::CheckRecipe(std::uint8_t, const std::string&) { return true; }

std::string& RecipeManagerKVB::GetLayoutFilePath(std::string& out, const std::string& name) const {
  return GetRecipeFilePath(out, ActiveFile, name);
}

// Fills only what every request needs; an operation that carries a mode, a text, a tag or values
// adds them to the returned message.
Message RecipeManagerKVB::RequestOf(std::uint8_t operation, std::uint16_t recipe, std::uint16_t entry) const {
  Message request;
  request.operation = operation;
  request.client = GetOwnClient();
  request.recipe = recipe;
  request.entry = entry;
  return request;
}

// The name's data is dereferenced here without a test, so callers must have checked that GetData()
// is not null. The bytes are the tag's value as this process holds it at the moment of the call.
Message RecipeManagerKVB::SaveAsRequest(std::uint8_t operation, std::uint16_t recipe, std::uint16_t entry,
                                        std::uint16_t functionId, std::uint32_t tagId, Value& name) const {
  Message request = RequestOf(operation, recipe, entry);
  request.argument = functionId;
  request.tagId = tagId;
  request.tagBytes = Tag::Rpc::SerializeData(*name.GetData());
  return request;
}

bool RecipeManagerKVB::Send(const Message& request, Reply& reply) { return recipeClient->Request(request, reply); }

// For operations that need only success or failure; the content of the answer is dropped.
bool RecipeManagerKVB::Send(const Message& request) {
  Reply reply;
  return Send(request, reply);
}

// The return value tells how the runtime answered. Whether UpdateEntryName accepted the name here
// does not change it, because by then the runtime has already carried out the operation.
bool RecipeManagerKVB::SendThenName(const Message& request, const std::string& name, bool force) {
  if (!Send(request)) return false;
  UpdateEntryName(request.recipe, request.entry, name, force);
  return true;
}

// Null when no control shows the recipe, which is a normal case that callers handle. The const is
// cast away only to reach the registry for the lookup.
RecipeControlAbs* RecipeManagerKVB::ShownControl(std::uint16_t recipe) const {
  return const_cast<RecipeManagerKVB*>(this)->GetControlRegistry().FindShown(recipe);
}

// Appends to the request and returns false only when the recipe gives no lease. Callers chain it
// before Send with &&, so in that case nothing is sent.
bool RecipeManagerKVB::CollectElementValues(std::uint16_t recipe, Message& request) {
  const RecipeDataLease data(*this, recipe);
  if (!data) return false;
  std::vector<std::int32_t> ids;
  data->GetFile().CollectTagIds(ids);
  for (std::int32_t id : ids) {
    // An element without a tag in this process is left out.
    Value* value = id >= 0 ? TagValue(static_cast<std::uint32_t>(id)) : nullptr;
    // Serializing needs the data behind the value, so a tag without data is left out as well. With
    // ids 12, -1 and 40, where 40 has no data, only the value of 12 is sent.
    if (!value || !value->GetData()) continue;
    Tag::Rpc::SerializedValue serialized;
    serialized.tagId = static_cast<std::uint32_t>(id);
    serialized.bytes = Tag::Rpc::SerializeData(*value->GetData());
    request.values.push_back(std::move(serialized));
  }
  return true;
}

// True also when there are no communications at all, since then none of them is failing.
bool RecipeManagerKVB::AllCommunicationsWorking() const {
  for (bool working : GetCommunicationStates())
    if (!working) return false;
  return true;
}

// What this process shows of a recipe lives in the recipe data its
// controls hold; without one there is nothing to bring up to date (a later
// lease reads the runtime's file anew).
void RecipeManagerKVB::ShowSelection(std::uint16_t recipe, std::uint16_t entry) {
  // The control and the data are handled independently. GetLeasedRecipeData takes no lease of its
  // own, so the data is updated only if somebody already holds it.
  if (RecipeControlAbs* control = ShownControl(recipe)) control->SelectEntry(entry);
  if (RecipeData* data = GetLeasedRecipeData(recipe)) data->SelectEntry(entry);
}

void RecipeManagerKVB::AfterLoad(std::uint16_t recipe, std::uint16_t entry) {
  Recipe::RecipeDefinition* definition = GetRecipe(recipe);
  // CurrentEntry is a placeholder, not a position in a list, so it is resolved before anything is
  // selected. If the definition's current entry is 4, a load of CurrentEntry selects 4; without a
  // definition the placeholder is passed on as it is.
  const std::uint16_t loaded = entry == RecipeData::CurrentEntry && definition ? definition->GetCurrentEntry() : entry;
  ShowSelection(recipe, loaded);
  if (definition) definition->SetCurrentEntryIndex(loaded);
}

// Sends the element values along with the request, so the runtime receives what this process holds
// for the recipe's tags.
bool RecipeManagerKVB::SaveRecipe(std::uint16_t recipe, std::uint16_t entry, bool) {
  Message request = RequestOf(RequestId::SaveRecipe, recipe, entry);
  return CollectElementValues(recipe, request) && Send(request);
}

bool RecipeManagerKVB::SaveSelectedRecipeEntry(std::uint16_t recipe) {
  // A recipe that gives no lease counts as done, with nothing sent, whereas SaveRecipe returns
  // false for it.
  if (!RecipeDataLease(*this, recipe)) return true;
  const Recipe::RecipeDefinition* definition = GetRecipe(recipe);
  return SaveRecipe(recipe, definition ? definition->GetCurrentEntry() : RecipeData::CurrentEntry, true);
}

// Unlike SaveRecipe, the request carries no element values, only the recipe and the entry.
bool RecipeManagerKVB::SaveRecipeByButton(std::uint16_t recipe, std::uint16_t entry, bool) {
  if (!RecipeDataLease(*this, recipe)) return true;
  return Send(RequestOf(RequestId::SaveRecipeByButton, recipe, entry));
}

// Sends no request. It needs a control that shows the recipe, because the name is written into
// that control's data.
bool RecipeManagerKVB::SaveAsRecipeEntryVar(std::uint16_t recipe, std::uint16_t entry, std::uint16_t functionId,
                                            std::uint32_t tagId, bool) {
  RecipeControlAbs* control = ShownControl(recipe);
  RecipeData* data = control ? control->GetRecipeData() : nullptr;
  Value* name = TagValue(tagId);
  if (!data || !name || data->IsBlockedForFunction(entry, functionId)) return false;
  data->SetEntryName(entry, name->ToString());
  control->OnDataChanged();
  return true;
}

bool RecipeManagerKVB::SaveAsSelectedRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                                    bool) {
  RecipeControlAbs* control = ShownControl(recipe);
  RecipeData* data = control ? control->GetRecipeData() : nullptr;
  Value* name = TagValue(tagId);
  const std::int32_t entry = control ? control->GetSelectedEntry() : -1;
  // The sign of the entry is tested before IsBlockedForFunction and before the cast below, so that
  // "nothing selected" (-1) never turns into a large unsigned entry number.
  if (!data || !name || !name->GetData() || entry < 0 || data->IsBlockedForFunction(entry, functionId)) return false;
  Message request = SaveAsRequest(RequestId::SaveAsRecipeEntryVar, recipe, static_cast<std::uint16_t>(entry),
                                  functionId, tagId, *name);
  // Done before the name is changed, so that a failed request leaves the control with the old
  // name.
  if (!CollectElementValues(recipe, request) || !Send(request)) return false;
  data->SetEntryName(entry, name->ToString());
  control->OnDataChanged();
  return true;
}

bool RecipeManagerKVB::SaveAsNextRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                                bool) {
  Value* name = TagValue(tagId);
  if (!name || !name->GetData()) return false;
  // The 0 is only a filler for the entry: the entry that was used comes back in reply.number and
  // gets the name below.
  Message request = SaveAsRequest(RequestId::SaveAsNextRecipeEntryVar, recipe, 0, functionId, tagId, *name);
  Reply reply;
  if (!CollectElementValues(recipe, request) || !Send(request, reply)) return false;
  if (RecipeControlAbs* control = ShownControl(recipe)) {
    if (RecipeData* data = control->GetRecipeData()) data->SetEntryName(reply.number, name->ToString());
    control->OnDataChanged();
  }
  return true;
}

bool RecipeManagerKVB::LoadRecipe(std::uint16_t recipe, bool) {
  const RecipeControlAbs* control = ShownControl(recipe);
  // Without a shown control, or with nothing selected in it, the request asks for the current
  // entry.
  const std::uint16_t entry = EntryOrCurrent(control ? control->GetSelectedEntry() : -1);
  if (!recipeClient->LoadRecipe(GetOwnClient(), recipe, entry)) return Failed(LoadFailed);
  AfterLoad(recipe, entry);
  return true;
}

bool RecipeManagerKVB::LoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  if (!AllCommunicationsWorking()) return Failed(CommunicationNotWorking);
  const Recipe::RecipeDefinition* definition = GetRecipe(recipe);
  // Resolved before sending, so that the request and AfterLoad use the same entry number.
  if (entry == RecipeData::CurrentEntry && definition) entry = definition->GetCurrentEntry();
  if (!recipeClient->LoadRecipe(GetOwnClient(), recipe, entry)) return Failed(LoadFailed);
  AfterLoad(recipe, entry);
  // A shown control refreshes itself. Without one, leased data has its copy mark reset with -1,
  // the value PasteRecipeEntry reads as "no source".
  if (RecipeControlAbs* control = ShownControl(recipe))
    control->Refresh();
  else if (RecipeData* data = GetLeasedRecipeData(recipe))
    data->MarkCopied(-1, false);
  GetControlRegistry().MarkOthers(nullptr, recipe);
  return true;
}

namespace {

// Takes the message by value, so that a request can be built and given its text within one
// expression.
Message Named(Message request, const std::string& name) {
  request.text = name;
  return request;
}

}  // namespace

bool RecipeManagerKVB::ChangeEntryName(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool) {
  return SendThenName(Named(RequestOf(RequestId::ChangeEntryName, recipe, entry), name), name, false);
}

bool RecipeManagerKVB::SaveRecipeEntryAs(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool) {
  return SendThenName(Named(RequestOf(RequestId::SaveRecipeEntryAs, recipe, entry), name), name, false);
}

bool RecipeManagerKVB::SaveRecipeEntryAsSelect(std::uint16_t recipe, std::uint16_t entry, const std::string& name,
                                               bool notify) {
  if (!SaveRecipeEntryAs(recipe, entry, name, notify)) return false;
  // Reached only after the save succeeded, so a refused save leaves the selection where it was.
  ShowSelection(recipe, entry);
  return true;
}

bool RecipeManagerKVB::NewNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool) {
  return SendThenName(Named(RequestOf(RequestId::NewNextRecipeEntry, recipe, entry), name), name, false);
}

bool RecipeManagerKVB::CopyNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  Reply reply;
  if (!Send(RequestOf(RequestId::CopyNextRecipeEntry, recipe, entry), reply)) return false;
  // Tested here so that an unknown recipe is logged; UpdateCopiedEntry would only return false. It
  // then writes the target number and the name from the reply.
  if (!RecipeDataLease(*this, recipe)) {
    KPN_LOG(kq::Logger::Log::Error, "Recipe") << "No Recipe found (" << recipe << ")\n";
    return false;
  }
  return UpdateCopiedEntry(recipe, entry, reply.number, reply.text);
}

bool RecipeManagerKVB::ChangeRecipeProtection(std::uint16_t recipe, std::uint16_t entry, bool) {
  if (!Send(RequestOf(RequestId::ChangeRecipeProtection, recipe, entry))) return false;
  if (RecipeControlAbs* control = ShownControl(recipe)) {
    if (RecipeData* data = control->GetRecipeData()) data->SetProtection(entry, 0);
    control->OnDataChanged();
  }
  return true;
}

// The runtime does the searching; this process only selects the entry the reply names. A failed
// search leaves the selection unchanged.
bool RecipeManagerKVB::SearchNextRecipeEntry(std::uint16_t recipe, std::uint8_t mode, bool) {
  Message request = RequestOf(RequestId::SearchNextRecipeEntry, recipe, 0);
  request.mode = mode;
  Reply reply;
  if (!Send(request, reply)) return false;
  ShowSelection(recipe, reply.number);
  return true;
}

bool RecipeManagerKVB::SearchRecipeEntry(std::uint16_t recipe, const std::string& text, std::uint8_t mode, bool) {
  Message request = Named(RequestOf(RequestId::SearchRecipeEntry, recipe, 0), text);
  request.mode = mode;
  Reply reply;
  if (!Send(request, reply)) return false;
  ShowSelection(recipe, reply.number);
  return true;
}

bool RecipeManagerKVB::SaveAsLoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool) {
  if (!Send(Named(RequestOf(RequestId::SaveAsLoadRecipeEntry, recipe, entry), name))) return false;
  UpdateEntryName(recipe, entry, name, false);
  // Makes the saved entry the current one here too, so that later calls with CurrentEntry resolve
  // to it.
  SetCurrentEntryIndex(recipe, entry);
  return true;
}

bool RecipeManagerKVB::ClearRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  // The name is set with force, which skips ValidateName, so that the check on names entered by
  // users cannot keep the old name of a cleared entry.
  return SendThenName(RequestOf(RequestId::ClearRecipeEntry, recipe, entry), std::string(), true);
}

bool RecipeManagerKVB::RestoreRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  if (!Send(RequestOf(RequestId::RestoreRecipeEntry, recipe, entry))) return false;
  // The name comes from the shown control's own entry, not from the reply. Without such a control
  // no name is updated.
  if (const RecipeControlAbs* control = ShownControl(recipe))
    UpdateEntryName(recipe, entry, control->GetEntry(entry), false);
  return true;
}

bool RecipeManagerKVB::PasteRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  Reply reply;
  if (!Send(RequestOf(RequestId::PasteRecipeEntry, recipe, entry), reply)) return false;
  const RecipeControlAbs* control = ShownControl(recipe);
  // The runtime has already pasted; the source is looked up here only because UpdateCopiedEntry
  // derives the target's protection from it. The control's marked entry comes first, then the
  // copied entry of the recipe data.
  std::int32_t source = control ? control->GetMarkedEntry() : -1;
  if (source < 0) {
    const RecipeDataLease data(*this, recipe);
    source = data ? data->GetCopiedEntry() : -1;
  }
  if (source < 0) {
    KPN_LOG(kq::Logger::Log::Error, "Recipe") << "No Recipe found (" << recipe << ")\n";
    return false;
  }
  return UpdateCopiedEntry(recipe, static_cast<std::uint16_t>(source), entry, reply.text);
}

bool RecipeManagerKVB::CopyRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  // The qualified call sets the copy mark in this process's data, which PasteRecipeEntry later
  // reads as its source. Without the qualifier the function would call itself.
  return Send(RequestOf(RequestId::CopyRecipeEntry, recipe, entry)) &&
         RecipeManager::CopyRecipeEntry(recipe, entry, false);
}

bool RecipeManagerKVB::RefreshRecipeLabels(std::uint8_t client, std::uint16_t recipe, bool) {
  Message request = RequestOf(RequestId::RefreshRecipeLabels, recipe, 0);
  // Replaces the own number that RequestOf filled in, so that the request names the client given
  // by the caller.
  request.client = client;
  return Send(request);
}

bool RecipeManagerKVB::ShowRecipeError(std::uint8_t client, std::int32_t type, std::int32_t extra,
                                       const std::string& text, std::int32_t code, const std::string& secondText, bool,
                                       bool notify) {
  return RecipeManager::ShowRecipeError(client, type, extra, text, code, secondText, false, notify);
}
