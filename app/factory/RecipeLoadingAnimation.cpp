#include "app/factory/RecipeLoadingAnimation.h"

#include "controls/windows/LoadingAnimWindow.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"
#include "render/Window.h"
#include "utility/Log.h"

namespace Factory {

RecipeLoadingAnimation::RecipeLoadingAnimation() = default;

RecipeLoadingAnimation::~RecipeLoadingAnimation() = default;

void RecipeLoadingAnimation::Start() {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    if (window_ || !runner) return;
    window_.reset(new KPN::Controls::LoadingAnimWindow(reinterpret_cast<std::uintptr_t>(runner->GetWindow().GetHandle()),
                                                       static_cast<int>(DrawRenderer::GetScreenWidth()),
                                                       static_cast<int>(DrawRenderer::GetScreenHeight())));
    KPN_LOG(kq::Logger::Log::Info, "Recipe") << "Loading animation shown\n";
}

void RecipeLoadingAnimation::Stop() {
    if (!window_) return;
    window_.reset();
    KPN_LOG(kq::Logger::Log::Info, "Recipe") << "Loading animation hidden\n";
}

}  // namespace Factory
