// The kit's process-wide factory manager: the registry of object creators
// that a GUI root needs while it lives.
#pragma once

#include <functional>
#include <map>
#include <string>

class CGUIObject;
class CGUICompositeObject;

class CGUIFactoryManager {
 public:
  typedef std::function<CGUIObject*(CGUICompositeObject* parent)> Creator;

  // Creates the manager when it does not exist yet.
  static CGUIFactoryManager& CreateInstance();
  static CGUIFactoryManager* GetInstance();
  static void DeleteInstance();

  void RegisterCreator(const std::string& kind, Creator creator) { m_creators[kind] = std::move(creator); }
  // Null when the kind is unknown.
  CGUIObject* CreateObject(const std::string& kind, CGUICompositeObject* parent) const;

 private:
  std::map<std::string, Creator> m_creators;
};
