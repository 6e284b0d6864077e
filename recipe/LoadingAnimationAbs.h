#pragma once
// The window that shows a running recipe load or save, started when the
// first busy guard begins and stopped when the last one ends. The null one
// shows nothing, for processes and tests without that window.

namespace Recipe {

class LoadingAnimationAbs {
 public:
  virtual ~LoadingAnimationAbs() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

class LoadingAnimationNull : public LoadingAnimationAbs {
 public:
  void Start() override {}
  void Stop() override {}
};

}  // namespace Recipe
