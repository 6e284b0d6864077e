// The recipe operations' busy indicator in a runtime with a display: the
// loading animation window over the GUI window while the outermost busy
// section lasts.
#pragma once

#include "recipe/LoadingAnimationAbs.h"

#include <memory>

namespace KPN {
namespace Controls {
class LoadingAnimWindow;
}
}  // namespace KPN

namespace Factory {

class RecipeLoadingAnimation : public Recipe::LoadingAnimationAbs {
 public:
  RecipeLoadingAnimation();
  ~RecipeLoadingAnimation() override;
  void Start() override;
  void Stop() override;

 private:
  std::unique_ptr<KPN::Controls::LoadingAnimWindow> m_window;
};

}  // namespace Factory
