// The recipe manager of a web visualisation process. The recipe files and
// the PLC belong to the serving runtime: every entry operation is sent to
// it as a recipe request (service 7), and only when the runtime answers
// with success are this process's recipe data and recipe controls brought
// up to date. The process checks, moves and converts no recipe file and
// writes none; the runtime's notifications reach it through its service
// handler.
#pragma once

#include "recipe/RecipeManager.h"
#include "rpc/ServiceRegistration.h"

#include <boost/shared_ptr.hpp>

class Value;

namespace Q2Q {
class RpcClient;
}

namespace Recipe {
class RecipeControlAbs;
namespace Rpc {
class Client;
struct ManagerLink;
struct Message;
struct Reply;
}  // namespace Rpc
}  // namespace Recipe

class RecipeManagerKVB : public RecipeManager {
 public:
  // A web process's client number when its daemon gave none.
  static constexpr std::uint8_t WebClientNumber = 1;

  RecipeManagerKVB(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client);
  RecipeManagerKVB(const Environment& environment, const boost::shared_ptr<Q2Q::RpcClient>& client);
  ~RecipeManagerKVB() override;

  // The serving runtime checks its recipe files; a web process has none.
  bool CheckRecipes() override;
  bool CheckRecipe(std::uint8_t client, const std::string& name) override;
  // The layout the runtime's data file is in: the runtime's active one
  // (this process converts nothing).
  std::string& GetLayoutFilePath(std::string& out, const std::string& name) const override;

  bool SaveRecipe(std::uint16_t recipe, std::uint16_t entry, bool notify) override;
  bool SaveSelectedRecipeEntry(std::uint16_t recipe) override;
  bool SaveRecipeByButton(std::uint16_t recipe, std::uint16_t entry, bool notify) override;
  // Only here, only the recipe control's name of the entry (the runtime's
  // notification of a save under a tag's text).
  bool SaveAsRecipeEntryVar(std::uint16_t recipe, std::uint16_t entry, std::uint16_t functionId, std::uint32_t tagId,
                            bool notify) override;
  bool SaveAsSelectedRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                    bool notify) override;
  bool SaveAsNextRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                bool notify) override;
  bool LoadRecipe(std::uint16_t recipe, bool notify) override;
  // Refused, sending nothing, while any PLC communication is not working.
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
  // Raised here, never ending this process.
  bool ShowRecipeError(std::uint8_t client, std::int32_t type, std::int32_t extra, const std::string& text,
                       std::int32_t code, const std::string& secondText, bool shutDown, bool notify) override;

 private:
  void Bind(const boost::shared_ptr<Q2Q::RpcClient>& client);
  // The request of the operation for the recipe (and entry), from this client.
  Recipe::Rpc::Message RequestOf(std::uint8_t operation, std::uint16_t recipe, std::uint16_t entry) const;
  // A save under the text of a tag, with the tag's value.
  Recipe::Rpc::Message SaveAsRequest(std::uint8_t operation, std::uint16_t recipe, std::uint16_t entry,
                                     std::uint16_t functionId, std::uint32_t tagId, Value& name) const;
  bool Send(const Recipe::Rpc::Message& request, Recipe::Rpc::Reply& reply);
  bool Send(const Recipe::Rpc::Message& request);
  // The request, then on success the entry's name in this process's data.
  bool SendThenName(const Recipe::Rpc::Message& request, const std::string& name, bool force);
  Recipe::RecipeControlAbs* ShownControl(std::uint16_t recipe) const;
  // The values of the recipe's element tags as this process holds them.
  bool CollectElementValues(std::uint16_t recipe, Recipe::Rpc::Message& request);
  void AfterLoad(std::uint16_t recipe, std::uint16_t entry);
  void ShowSelection(std::uint16_t recipe, std::uint16_t entry);
  bool AllCommunicationsWorking() const;

  boost::shared_ptr<Recipe::Rpc::Client> recipeClient;
  boost::shared_ptr<Q2Q::RpcClient> rpcClient;
  boost::shared_ptr<Recipe::Rpc::ManagerLink> m_link;
  Q2Q::ServiceRegistration recipeService;
};
