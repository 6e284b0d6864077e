// The process's input model: at most one GUI model is installed at a time.
// Every CreateGuiModel returns a handle of the installed model; when the
// last handle goes, the model goes and the next CreateGuiModel installs its
// own. The installed model is the process's input lock while it lives.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>

namespace Ux {
class InputLockHolder;
class ModelBase;
}  // namespace Ux

namespace Factory {

class GuiModelHandle {
 public:
  explicit GuiModelHandle(const std::shared_ptr<Ux::ModelBase>& model);
  ~GuiModelHandle();
  const std::shared_ptr<Ux::ModelBase>& GetModel() const { return m_model; }

 private:
  std::shared_ptr<Ux::ModelBase> m_model;
  std::shared_ptr<Ux::InputLockHolder> m_lock;
};

// Installs the model when none is installed; returns the installed model's handle.
boost::shared_ptr<GuiModelHandle> InstallGuiModel(const std::shared_ptr<Ux::ModelBase>& model);
// The installed model; null when none.
std::shared_ptr<Ux::ModelBase> GetInstalledGuiModel();

}  // namespace Factory
