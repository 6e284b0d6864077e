// The recipe manager of a process, held by the facade. RecipeManager is the
// plain runtime's; the serving runtime's and the web process's variants add
// their part of the recipe service between the processes.
#pragma once

#include "recipe/RecipeRpc.h"
#include "rpc/ServiceRegistration.h"

#include <string>

class ProjectAbs;

class RecipeManager {
public:
    explicit RecipeManager(ProjectAbs& project);
    virtual ~RecipeManager();

    // The recipe database paths of kinds 0, 1 and 4 (1 and 4 under "appl/").
    std::string GetDatabasePath() const;
    std::string GetConversionPath() const;
    std::string GetExportPath() const;
    bool GetFlag() const { return flag_; }
    void SetFlag(bool flag) { flag_ = flag; }

protected:
    ProjectAbs& project_;

private:
    std::string PathOfKind(int kind) const;
    bool flag_ = false;
};

class RecipeManagerKDX : public RecipeManager {
public:
    RecipeManagerKDX(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client);
    ~RecipeManagerKDX() override;

private:
    boost::shared_ptr<Recipe::Rpc::Server> recipeServer;
    boost::shared_ptr<Q2Q::RpcClient> rpcClient;
    Q2Q::ServiceRegistration recipeService;
};

class RecipeManagerKVB : public RecipeManager {
public:
    RecipeManagerKVB(ProjectAbs& project, const boost::shared_ptr<Q2Q::RpcClient>& client);
    ~RecipeManagerKVB() override;

private:
    boost::shared_ptr<Recipe::Rpc::Client> recipeClient;
    boost::shared_ptr<Q2Q::RpcClient> rpcClient;
    Q2Q::ServiceRegistration recipeService;
};
