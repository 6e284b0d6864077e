#pragma once
// What every system value carries besides its datum: the function id that
// selects its source and the project it reads from. Activate fetches the
// current content; values fed by events only mark themselves activated.

#include <cstdint>

class ProjectAbs;

namespace Tag {
namespace SystemValue {

class Info {
 public:
  Info(std::uint8_t functionId, ProjectAbs* project) : m_functionId(functionId), m_project(project) {}
  virtual ~Info() = default;

  std::uint8_t GetFunctionId() const { return m_functionId; }
  ProjectAbs* GetProject() const { return m_project; }
  virtual void Activate() = 0;
  bool IsActivated() const { return m_activated; }

 protected:
  void MarkActivated() { m_activated = true; }

 private:
  std::uint8_t m_functionId;
  ProjectAbs* m_project;
  bool m_activated = false;
};

}  // namespace SystemValue
}  // namespace Tag
