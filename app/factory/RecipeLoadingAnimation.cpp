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
  if (m_window || !runner) return;
  m_window.reset(new KPN::Controls::LoadingAnimWindow(reinterpret_cast<std::uintptr_t>(runner->GetWindow().GetHandle()),
                                                      static_cast<int>(DrawRenderer::GetScreenWidth()),
                                                      static_cast<int>(DrawRenderer::GetScreenHeight())));
  KPN_LOG(kq::Logger::Log::Info, "Recipe") << "Loading animation shown\n";
}

void RecipeLoadingAnimation::Stop() {
  if (!m_window) return;
  m_window.reset();
  KPN_LOG(kq::Logger::Log::Info, "Recipe") << "Loading animation hidden\n";
}

}  // namespace Factory
