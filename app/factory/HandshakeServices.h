#pragma once
// What the PLC's control/status requests start in the runtime process: the
// alarm refresh after an error refresh and the touch lock reach the
// runtime environment's alarm and touch services; screen changes, recipe
// loads and special functions go to their subsystems' objects. The
// environment is reached through the GUI runner's life: bound when the
// runner is made, released when it goes.

#include "tags/cs/HandshakeServicesAbs.h"

#include <memory>
#include <mutex>

class ProjectAbs;
class ScreenChangerAbs;

namespace Recipe {
class PlcRecipeLoaderAbs;
}
namespace SF {
class SpecialFunctionsAbs;
}

namespace Factory {

class HandshakeServices : public Tag::CS::HandshakeServicesAbs {
 public:
  HandshakeServices(const std::shared_ptr<ScreenChangerAbs>& screens,
                    const std::shared_ptr<Recipe::PlcRecipeLoaderAbs>& recipes,
                    const std::shared_ptr<SF::SpecialFunctionsAbs>& functions);
  ~HandshakeServices() override;

  // GUI thread. A touch lock the PLC asked for while no environment was
  // bound takes effect now; null releases the environment. The PLC's
  // special functions run on the bound table; without one, on the table
  // given at construction.
  void Bind(ProjectAbs* environment, const std::shared_ptr<SF::SpecialFunctionsAbs>& functions = nullptr);

  void ChangeScreen(std::uint16_t screenId, const boost::function<void()>& completion) override;
  bool LoadRecipe(std::uint16_t recipeNumber, std::uint16_t entry, const boost::function<void()>& completion) override;
  void ExecuteSpecialFunction(std::uint16_t id, std::uint16_t parameter1, std::uint16_t parameter2, bool flag,
                              const boost::function<void()>& completion) override;
  void RefreshAlarms() override;
  void SetTouchLocked(bool locked) override;

 private:
  void ApplyTouchLock();

  std::shared_ptr<ScreenChangerAbs> m_screens;
  std::shared_ptr<Recipe::PlcRecipeLoaderAbs> m_recipes;
  std::shared_ptr<SF::SpecialFunctionsAbs> m_functions;
  // Bound and released on the GUI thread, used on the exchange's thread.
  std::mutex m_functionsLock;
  std::shared_ptr<SF::SpecialFunctionsAbs> m_boundFunctions;
  ProjectAbs* m_environment = nullptr;
  // What the PLC asks for, and what the touch service was told last.
  bool m_touchLockWanted = false;
  bool m_touchLocked = false;
};

}  // namespace Factory
