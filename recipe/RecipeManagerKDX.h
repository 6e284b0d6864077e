// The recipe manager of a runtime that serves web visualisation processes:
// the runtime's manager, which also serves the web processes' recipe
// requests (service 7) and tells them every change made in this process
// (by a button, a script, a special function or the PLC), so that their
// recipe controls follow. Operations called with notify unset (the request
// execution, which notifies on its own) tell nobody.
#pragma once

#include "recipe/RecipeManager.h"
#include "rpc/ServiceRegistration.h"

#include <boost/shared_ptr.hpp>

namespace Q2Q {
class RpcClient;
}

namespace Recipe {
namespace Rpc {
class Server;
struct ManagerLink;
struct Message;
}  // namespace Rpc
}  // namespace Recipe

class RecipeManagerKDX : public RecipeManager {
 public:
  RecipeManagerKDX(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client);
  RecipeManagerKDX(const Environment& environment, const boost::shared_ptr<Q2Q::RpcClient>& client);
  ~RecipeManagerKDX() override;

  bool SaveAsSelectedRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                    bool notify) override;
  bool LoadRecipe(std::uint16_t recipe, bool notify) override;
  bool LoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) override;
  bool ChangeEntryName(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool notify) override;
  bool SaveRecipeEntryAs(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool notify) override;
  bool SaveRecipeEntryAsSelect(std::uint16_t recipe, std::uint16_t entry, const std::string& name,
                               bool notify) override;
  bool NewNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool notify) override;
  bool CopyNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) override;
  bool ChangeRecipeProtection(std::uint16_t recipe, std::uint16_t entry, bool notify) override;
  bool SearchNextRecipeEntry(std::uint16_t recipe, std::uint8_t mode, bool notify) override;
  bool SearchRecipeEntry(std::uint16_t recipe, const std::string& text, std::uint8_t mode, bool notify) override;
  bool SaveAsLoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool notify) override;
  bool ClearRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) override;
  bool RestoreRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) override;
  bool PasteRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) override;
  bool CopyRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) override;
  bool RefreshRecipeLabels(std::uint8_t client, std::uint16_t recipe, bool notify) override;
  bool ShowRecipeError(std::uint8_t client, std::int32_t type, std::int32_t extra, const std::string& text,
                       std::int32_t code, const std::string& secondText, bool shutDown, bool notify) override;

 private:
  void Notify(bool notify, const Recipe::Rpc::Message& notification);
  void NotifyEntryName(bool notify, std::uint16_t recipe, std::uint16_t entry, std::uint8_t flag,
                       const std::string& name);
  // The name the recipe data holds for the entry now.
  std::string EntryNameOf(std::uint16_t recipe, std::uint16_t entry);

  boost::shared_ptr<Recipe::Rpc::Server> recipeServer;
  boost::shared_ptr<Q2Q::RpcClient> rpcClient;
  boost::shared_ptr<Recipe::Rpc::ManagerLink> m_link;
  Q2Q::ServiceRegistration recipeService;
};
