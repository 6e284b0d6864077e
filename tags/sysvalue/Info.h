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
    Info(std::uint8_t functionId, ProjectAbs* project) : functionId_(functionId), project_(project) {}
    virtual ~Info() = default;

    std::uint8_t GetFunctionId() const { return functionId_; }
    ProjectAbs* GetProject() const { return project_; }
    virtual void Activate() = 0;
    bool IsActivated() const { return activated_; }

protected:
    void MarkActivated() { activated_ = true; }

private:
    std::uint8_t functionId_;
    ProjectAbs* project_;
    bool activated_ = false;
};

}  // namespace SystemValue
}  // namespace Tag
