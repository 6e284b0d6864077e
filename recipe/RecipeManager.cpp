#include "recipe/RecipeManager.h"

#include "project/ProjectAbs.h"

#include <boost/make_shared.hpp>

RecipeManager::RecipeManager(ProjectAbs& project) : project_(project) {}

RecipeManager::~RecipeManager() = default;

std::string RecipeManager::PathOfKind(int kind) const {
    const std::string& base = project_.GetProjectDirectory();
    switch (kind) {
    case 1:
        return base + "appl/" + "recipe.conv";
    case 4:
        return base + "appl/" + "recipe.export";
    default:
        return base + "recipe.db";
    }
}

std::string RecipeManager::GetDatabasePath() const { return PathOfKind(0); }
std::string RecipeManager::GetConversionPath() const { return PathOfKind(1); }
std::string RecipeManager::GetExportPath() const { return PathOfKind(4); }

RecipeManagerKDX::RecipeManagerKDX(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client)
    : RecipeManager(project), recipeServer(boost::make_shared<Recipe::Rpc::Server>(client)), rpcClient(client) {
    recipeService.Bind(rpcClient, Recipe::Rpc::ServiceId, recipeServer);
}

RecipeManagerKDX::~RecipeManagerKDX() = default;

RecipeManagerKVB::RecipeManagerKVB(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client)
    : RecipeManager(project), recipeClient(boost::make_shared<Recipe::Rpc::Client>(client)), rpcClient(client) {
    recipeService.Bind(rpcClient, Recipe::Rpc::ServiceId, boost::make_shared<Recipe::Rpc::ServiceHandlerKVB>());
}

RecipeManagerKVB::~RecipeManagerKVB() = default;
