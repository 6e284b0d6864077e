// The recipe manager of a process, held by the facade. RecipeManager is the
// plain runtime's: it owns the recipe definitions, locates every recipe's
// files, keeps the pending error report and the registry of recipe controls.
// The serving runtime's and the web process's variants add their part of
// the recipe service between the processes.
#pragma once

#include "recipe/RecipeControlRegistry.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeErrorReport.h"
#include "recipe/RecipeRpc.h"
#include "rpc/ServiceRegistration.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class ProjectAbs;

class RecipeManager {
public:
    // Kinds of GetRecipeFilePath.
    enum FileKind { DataFile = 0, ReferenceFile = 1, ActiveFile = 2, ConversionFile = 3, ModifiedMarker = 4 };

    // What the manager takes from the runtime environment.
    struct Environment {
        std::function<std::string()> projectDirectory;  // ends with a separator
    };

    explicit RecipeManager(ProjectAbs& project);
    explicit RecipeManager(const Environment& environment);
    virtual ~RecipeManager();

    // Definitions, numbered by their position in the project's recipe section.
    void AddRecipe(std::unique_ptr<Recipe::RecipeDefinition> definition);
    Recipe::RecipeDefinition* GetRecipe(std::uint32_t number) const;
    Recipe::RecipeDefinition* GetRecipeById(std::uint16_t id) const;
    // The definition whose name equals name ignoring ASCII case.
    Recipe::RecipeDefinition* FindRecipeByName(const std::string& name) const;
    std::uint32_t GetRecipeCount() const { return static_cast<std::uint32_t>(recipes_.size()); }

    // The path of one of a recipe's files; names are used as they stand.
    std::string& GetRecipeFilePath(std::string& out, int kind, const std::string& name) const;
    std::string& GetDataFilePath(std::string& out, const std::string& name) const {
        return GetRecipeFilePath(out, DataFile, name);
    }
    std::string& GetReferenceFilePath(std::string& out, const std::string& name) const {
        return GetRecipeFilePath(out, ReferenceFile, name);
    }
    std::string& GetModifiedMarkerPath(std::string& out, const std::string& name) const {
        return GetRecipeFilePath(out, ModifiedMarker, name);
    }

    void SetCallerClient(std::uint8_t client) { callerClient_ = client; }
    std::uint8_t GetCallerClient() const { return callerClient_; }
    // The process's own client number (0 in a runtime process).
    void SetOwnClient(std::uint8_t client) { ownClient_ = client; }

    // Error reports: stored, raised, or both.
    virtual bool ShowRecipeError(std::uint8_t client, std::int32_t type, std::int32_t extra, const std::string& text,
                                 std::int32_t code, const std::string& secondText, bool shutDown, bool notify);
    void SetRecipeError(std::int32_t type, const std::string& text, bool shutDown, const std::string& secondText);
    bool ShowPendingRecipeError();
    bool ReportRecipeError(std::int32_t type, const std::string& text, const std::string& secondText);
    bool ReportRecipeError(std::int32_t type, const std::string& text, std::int32_t code);
    bool ReportRecipeError(std::int32_t type, std::int32_t extra, const std::string& text);
    bool ReportRecipeError(std::int32_t type, std::int32_t extra, std::int32_t code);
    bool ReportRecipeError(std::int32_t type, std::int32_t extra);
    bool ReportRecipeError(std::int32_t type, const std::string& text);
    bool ReportRecipeError(std::int32_t type);
    void ClearRecipeError();
    const Recipe::RecipeErrorReport& GetPendingError() const { return error_; }

    Recipe::RecipeControlRegistry& GetControlRegistry() { return controls_; }

private:
    bool Store(const Recipe::RecipeErrorReport& report);

    Environment environment_;
    std::map<std::uint32_t, std::unique_ptr<Recipe::RecipeDefinition>> recipes_;
    std::uint8_t callerClient_ = 0;
    std::uint8_t ownClient_ = 0;
    Recipe::RecipeErrorReport error_;
    Recipe::RecipeControlRegistry controls_;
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
