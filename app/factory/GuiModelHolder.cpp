#include "app/factory/GuiModelHolder.h"

#include "render/InputLock.h"
#include "render/ModelBase.h"

#include <boost/weak_ptr.hpp>
#include <mutex>

namespace Factory {

namespace {
std::mutex g_lock;
boost::weak_ptr<GuiModelHandle> g_installed;
}  // namespace

GuiModelHandle::GuiModelHandle(const std::shared_ptr<Ux::ModelBase>& model)
    : m_model(model), m_lock(Ux::InputLockHolder::Create(model)) {}

// The input lock goes before the model it refers to.
GuiModelHandle::~GuiModelHandle() { m_lock.reset(); }

boost::shared_ptr<GuiModelHandle> InstallGuiModel(const std::shared_ptr<Ux::ModelBase>& model) {
  std::lock_guard<std::mutex> lock(g_lock);
  boost::shared_ptr<GuiModelHandle> installed = g_installed.lock();
  if (installed) return installed;
  installed = boost::shared_ptr<GuiModelHandle>(new GuiModelHandle(model));
  g_installed = installed;
  return installed;
}

std::shared_ptr<Ux::ModelBase> GetInstalledGuiModel() {
  std::lock_guard<std::mutex> lock(g_lock);
  boost::shared_ptr<GuiModelHandle> installed = g_installed.lock();
  return installed ? installed->GetModel() : std::shared_ptr<Ux::ModelBase>();
}

}  // namespace Factory
