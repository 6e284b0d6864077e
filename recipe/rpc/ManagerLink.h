// What a recipe service handler reaches its process's recipe manager by.
// Work the handler posts may run after the manager has gone: the manager
// clears the link when it goes, and the work then does nothing.
#pragma once

class RecipeManager;

namespace Recipe {
namespace Rpc {

struct ManagerLink {
  RecipeManager* manager = nullptr;
};

}  // namespace Rpc
}  // namespace Recipe
