#include "recipe/RecipeManagerKDX.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "recipe/RecipeControlAbs.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeDataLease.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/rpc/ManagerLink.h"
#include "recipe/rpc/Server.h"
#include "recipe/rpc/ServiceHandlerKDX.h"

#include <boost/make_shared.hpp>

using namespace Recipe::Rpc;

namespace {

Message WithName(Message message, std::uint8_t flag, const std::string& name) {
  message.flag = flag;
  message.text = name;
  return message;
}

}  // namespace

RecipeManagerKDX::RecipeManagerKDX(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client)
    : RecipeManager(project),
      recipeServer(boost::make_shared<Server>(client)),
      rpcClient(client),
      m_link(boost::make_shared<ManagerLink>()) {
  m_link->manager = this;
  recipeService.Bind(rpcClient, ServiceId, boost::make_shared<ServiceHandlerKDX>(recipeServer, m_link));
}

RecipeManagerKDX::RecipeManagerKDX(const Environment& environment, const boost::shared_ptr<Q2Q::RpcClient>& client)
    : RecipeManager(environment),
      recipeServer(boost::make_shared<Server>(client)),
      rpcClient(client),
      m_link(boost::make_shared<ManagerLink>()) {
  m_link->manager = this;
  recipeService.Bind(rpcClient, ServiceId, boost::make_shared<ServiceHandlerKDX>(recipeServer, m_link));
}

RecipeManagerKDX::~RecipeManagerKDX() { m_link->manager = nullptr; }

void RecipeManagerKDX::Notify(bool notify, const Message& notification) {
  if (notify) recipeServer->Notify(notification);
}

void RecipeManagerKDX::NotifyEntryName(bool notify, std::uint16_t recipe, std::uint16_t entry, std::uint8_t flag,
                                       const std::string& name) {
  Notify(notify, WithName(Notification(NotificationId::ChangeEntryNameKVB, recipe, entry), flag, name));
}

std::string RecipeManagerKDX::EntryNameOf(std::uint16_t recipe, std::uint16_t entry) {
  const Recipe::RecipeDataLease data(*this, recipe);
  return data ? data->GetEntryName(entry) : std::string();
}

bool RecipeManagerKDX::SaveAsSelectedRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                                    bool notify) {
  if (!RecipeManager::SaveAsSelectedRecipeEntryVar(recipe, functionId, tagId, notify)) return false;
  const Recipe::RecipeControlAbs* control = GetControlRegistry().FindShown(recipe);
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  Value* value = store ? store->GetValue(tagId) : nullptr;
  if (control && control->GetSelectedEntry() >= 0) {
    Message note = Notification(NotificationId::UpdateRecipeControlEntryNameKVB, recipe,
                                static_cast<std::uint16_t>(control->GetSelectedEntry()));
    note.argument = functionId;
    note.tagId = tagId;
    if (value && value->GetData()) note.tagBytes = Tag::Rpc::SerializeData(*value->GetData());
    Notify(notify, note);
  }
  return true;
}

bool RecipeManagerKDX::LoadRecipe(std::uint16_t recipe, bool notify) {
  if (!RecipeManager::LoadRecipe(recipe, notify)) return false;
  const Recipe::RecipeControlAbs* control = GetControlRegistry().FindShown(recipe);
  const std::int32_t selected = control ? control->GetSelectedEntry() : 0;
  Notify(notify, Notification(NotificationId::UpdateLoadedRecipeKVB, recipe,
                              static_cast<std::uint16_t>(selected < 0 ? 0 : selected)));
  return true;
}

bool RecipeManagerKDX::LoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) {
  if (!RecipeManager::LoadRecipeEntry(recipe, entry, notify)) return false;
  const Recipe::RecipeDefinition* definition = GetRecipe(recipe);
  Notify(notify, Notification(NotificationId::UpdateLoadedRecipeKVB, recipe,
                              definition ? definition->GetCurrentEntry() : Recipe::RecipeData::CurrentEntry));
  return true;
}

bool RecipeManagerKDX::ChangeEntryName(std::uint16_t recipe, std::uint16_t entry, const std::string& name,
                                       bool notify) {
  if (!RecipeManager::ChangeEntryName(recipe, entry, name, notify)) return false;
  NotifyEntryName(notify, recipe, entry, 0, name);
  return true;
}

bool RecipeManagerKDX::SaveRecipeEntryAs(std::uint16_t recipe, std::uint16_t entry, const std::string& name,
                                         bool notify) {
  if (!RecipeManager::SaveRecipeEntryAs(recipe, entry, name, notify)) return false;
  NotifyEntryName(notify, recipe, entry, 0, name);
  return true;
}

bool RecipeManagerKDX::SaveRecipeEntryAsSelect(std::uint16_t recipe, std::uint16_t entry, const std::string& name,
                                               bool notify) {
  if (!RecipeManager::SaveRecipeEntryAsSelect(recipe, entry, name, notify)) return false;
  NotifyEntryName(notify, recipe, entry, 0, name);
  return true;
}

bool RecipeManagerKDX::NewNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name,
                                          bool notify) {
  if (!RecipeManager::NewNextRecipeEntry(recipe, entry, name, notify)) return false;
  NotifyEntryName(notify, recipe, entry, 0, name);
  return true;
}

bool RecipeManagerKDX::CopyNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) {
  const std::int16_t target = GetNextFreeEntry(recipe, Recipe::ActionCopyToNext);
  std::string name;
  if (target < 0 || !CopyEntryTo(recipe, entry, static_cast<std::uint16_t>(target), name)) return false;
  Message note = Notification(NotificationId::UpdateCopiedRecipeEntryKVB, recipe, entry);
  note.target = static_cast<std::uint16_t>(target);
  note.text = name;
  Notify(notify, note);
  return true;
}

bool RecipeManagerKDX::ChangeRecipeProtection(std::uint16_t recipe, std::uint16_t entry, bool notify) {
  if (!RecipeManager::ChangeRecipeProtection(recipe, entry, notify)) return false;
  Notify(notify, Notification(NotificationId::UpdateProtectionKVB, recipe, entry));
  return true;
}

namespace {

std::uint16_t SearchPosition(RecipeManager& manager, std::uint16_t recipe) {
  const Recipe::RecipeDataLease data(manager, recipe);
  return static_cast<std::uint16_t>(data && data->GetSearchPosition() > 0 ? data->GetSearchPosition() : 0);
}

}  // namespace

bool RecipeManagerKDX::SearchNextRecipeEntry(std::uint16_t recipe, std::uint8_t mode, bool notify) {
  if (!RecipeManager::SearchNextRecipeEntry(recipe, mode, notify)) return false;
  Notify(notify, Notification(NotificationId::UpdateRecipeControlsSelectionKVB, recipe, SearchPosition(*this, recipe)));
  return true;
}

bool RecipeManagerKDX::SearchRecipeEntry(std::uint16_t recipe, const std::string& text, std::uint8_t mode,
                                         bool notify) {
  if (!RecipeManager::SearchRecipeEntry(recipe, text, mode, notify)) return false;
  Notify(notify, Notification(NotificationId::UpdateRecipeControlsSelectionKVB, recipe, SearchPosition(*this, recipe)));
  return true;
}

bool RecipeManagerKDX::SaveAsLoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name,
                                             bool notify) {
  if (!RecipeManager::SaveAsLoadRecipeEntry(recipe, entry, name, notify)) return false;
  NotifyEntryName(notify, recipe, entry, 0, name);
  Notify(notify, Notification(NotificationId::UpdateLoadedRecipeKVB, recipe, entry));
  return true;
}

bool RecipeManagerKDX::ClearRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) {
  if (!RecipeManager::ClearRecipeEntry(recipe, entry, notify)) return false;
  NotifyEntryName(notify, recipe, entry, 1, EntryNameOf(recipe, entry));
  return true;
}

bool RecipeManagerKDX::RestoreRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) {
  if (!RecipeManager::RestoreRecipeEntry(recipe, entry, notify)) return false;
  NotifyEntryName(notify, recipe, entry, 0, EntryNameOf(recipe, entry));
  return true;
}

bool RecipeManagerKDX::PasteRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) {
  std::int32_t source = -1;
  {
    const Recipe::RecipeDataLease data(*this, recipe);
    source = data ? data->GetCopiedEntry() : -1;
  }
  if (!RecipeManager::PasteRecipeEntry(recipe, entry, notify)) return false;
  Message note = Notification(NotificationId::UpdateCopiedRecipeEntryKVB, recipe,
                              static_cast<std::uint16_t>(source < 0 ? 0 : source));
  note.target = entry;
  note.text = EntryNameOf(recipe, entry);
  Notify(notify, note);
  return true;
}

bool RecipeManagerKDX::CopyRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) {
  if (!RecipeManager::CopyRecipeEntry(recipe, entry, notify)) return false;
  Notify(notify, Notification(NotificationId::UpdateRecipeCopyPositionKVB, recipe, entry));
  return true;
}

bool RecipeManagerKDX::RefreshRecipeLabels(std::uint8_t client, std::uint16_t recipe, bool notify) {
  if (!RecipeManager::RefreshRecipeLabels(client, recipe, notify)) return false;
  if (!notify) return true;
  const Recipe::RecipeDataLease data(*this, recipe);
  for (std::int32_t entry = data ? data->GetEntryCount() - 1 : -1; entry >= 0; --entry)
    NotifyEntryName(true, recipe, static_cast<std::uint16_t>(entry), 1, data->GetEntryName(entry));
  return true;
}

bool RecipeManagerKDX::ShowRecipeError(std::uint8_t client, std::int32_t type, std::int32_t extra,
                                       const std::string& text, std::int32_t code, const std::string& secondText,
                                       bool shutDown, bool) {
  const bool shown = RecipeManager::ShowRecipeError(client, type, extra, text, code, secondText, shutDown, true);
  Message note;
  note.operation = NotificationId::ShowRecipeErrorKVB;
  note.client = client;
  note.errorType = type;
  note.extra = extra;
  note.text = text;
  note.code = code;
  note.secondText = secondText;
  note.shutDown = shutDown ? 1 : 0;
  Notify(true, note);
  return shown;
}
