#include "app/factory/RecipeLoadingAnimation.h"

#include "controls/windows/LoadingAnimWindow.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"
#include "screen/Window.h"

namespace Factory {

RecipeLoadingAnimation::RecipeLoadingAnimation() = default;

RecipeLoadingAnimation::~RecipeLoadingAnimation() = default;

void RecipeLoadingAnimation::Start() {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    if (window_ || !runner) return;
    window_.reset(new KPN::Controls::LoadingAnimWindow(reinterpret_cast<std::uintptr_t>(runner->GetWindow().GetHandle()),
                                                       static_cast<int>(DrawRenderer::GetScreenWidth()),
                                                       static_cast<int>(DrawRenderer::GetScreenHeight())));
}

void RecipeLoadingAnimation::Stop() { window_.reset(); }

}  // namespace Factory
