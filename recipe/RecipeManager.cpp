#include "recipe/RecipeManager.h"

#include "project/ProjectAbs.h"
#include "recipe/RecipeCells.h"
#include "utility/PathFunctions.h"

#include <boost/make_shared.hpp>

#include <algorithm>

using Recipe::RecipeDefinition;
using Recipe::RecipeErrorReport;

RecipeManager::RecipeManager(ProjectAbs& project)
    : RecipeManager(Environment{[&project] { return project.GetProjectDirectory(); }}) {}

RecipeManager::RecipeManager(const Environment& environment) : environment_(environment) {}

RecipeManager::~RecipeManager() = default;

void RecipeManager::AddRecipe(std::unique_ptr<RecipeDefinition> definition) {
    const std::uint32_t number = static_cast<std::uint32_t>(recipes_.size());
    recipes_[number] = std::move(definition);
}

RecipeDefinition* RecipeManager::GetRecipe(std::uint32_t number) const {
    const auto found = recipes_.find(number);
    return found == recipes_.end() ? nullptr : found->second.get();
}

RecipeDefinition* RecipeManager::GetRecipeById(std::uint16_t id) const {
    for (const auto& entry : recipes_)
        if (entry.second->GetId() == id)
            return entry.second.get();
    return nullptr;
}

RecipeDefinition* RecipeManager::FindRecipeByName(const std::string& name) const {
    for (const auto& entry : recipes_)
        if (Recipe::NamesEqualIgnoringCase(entry.second->GetName(), name))
            return entry.second.get();
    return nullptr;
}

std::string& RecipeManager::GetRecipeFilePath(std::string& out, int kind, const std::string& name) const {
    const std::string project = environment_.projectDirectory();
    std::string folder = project + "data/";
    if (const RecipeDefinition* definition = FindRecipeByName(name)) {
        const std::string& text = definition->GetDataFolder();
        folder = KPN::Utility::IsAbsolutePath(text) ? text : project + text;
    }
    switch (kind) {
    case DataFile: out = folder + name + ".tab"; break;
    case ReferenceFile: out = project + "appl/" + name + ".ref"; break;
    case ConversionFile: out = folder + name + ".sav"; break;
    case ModifiedMarker: out = project + "data/" + name + ".rmod"; break;
    default: out = folder + name + ".act"; break;
    }
    // One separator throughout; the letters stay as they are, since the
    // file system tells names apart by case.
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool RecipeManager::ShowRecipeError(std::uint8_t client, std::int32_t type, std::int32_t extra,
                                    const std::string& text, std::int32_t code, const std::string& secondText,
                                    bool shutDown, bool) {
    if (client != ownClient_ && client != 255)
        return true;  // meant for another web process
    RecipeErrorReport report;
    report.type = type;
    report.extra = extra;
    report.code = code;
    report.text = text;
    report.secondText = secondText;
    report.shutDown = shutDown;
    Recipe::RaiseRecipeErrorReport(report);
    return true;
}

void RecipeManager::SetRecipeError(std::int32_t type, const std::string& text, bool shutDown,
                                   const std::string& secondText) {
    error_ = RecipeErrorReport();
    error_.type = type;
    error_.text = text;
    error_.shutDown = shutDown;
    error_.secondText = secondText;
}

bool RecipeManager::ShowPendingRecipeError() {
    return ShowRecipeError(callerClient_, error_.type, error_.extra, error_.text, error_.code, error_.secondText,
                           error_.shutDown, true);
}

bool RecipeManager::Store(const RecipeErrorReport& report) {
    error_ = report;
    return ShowPendingRecipeError();
}

bool RecipeManager::ReportRecipeError(std::int32_t type, const std::string& text, const std::string& secondText) {
    RecipeErrorReport r;
    r.type = type;
    r.text = text;
    r.secondText = secondText;
    return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, const std::string& text, std::int32_t code) {
    RecipeErrorReport r;
    r.type = type;
    r.text = text;
    r.code = code;
    return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, std::int32_t extra, const std::string& text) {
    RecipeErrorReport r;
    r.type = type;
    r.extra = extra;
    r.text = text;
    return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, std::int32_t extra, std::int32_t code) {
    RecipeErrorReport r;
    r.type = type;
    r.extra = extra;
    r.code = code;
    return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, std::int32_t extra) {
    RecipeErrorReport r;
    r.type = type;
    r.extra = extra;
    return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, const std::string& text) {
    RecipeErrorReport r;
    r.type = type;
    r.text = text;
    return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type) {
    RecipeErrorReport r;
    r.type = type;
    return Store(r);
}

void RecipeManager::ClearRecipeError() { error_ = RecipeErrorReport(); }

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
