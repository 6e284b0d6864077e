#include "platform/guikit/CGUIFactoryManager.h"

namespace {
CGUIFactoryManager* g_manager = nullptr;
}

CGUIFactoryManager& CGUIFactoryManager::CreateInstance() {
  if (!g_manager) g_manager = new CGUIFactoryManager;
  return *g_manager;
}

CGUIFactoryManager* CGUIFactoryManager::GetInstance() { return g_manager; }

void CGUIFactoryManager::DeleteInstance() {
  delete g_manager;
  g_manager = nullptr;
}

CGUIObject* CGUIFactoryManager::CreateObject(const std::string& kind, CGUICompositeObject* parent) const {
  auto it = m_creators.find(kind);
  return it == m_creators.end() ? nullptr : it->second(parent);
}
