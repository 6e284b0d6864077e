// The test tool's program: the runtime's application with the tool's own
// command line, factory, project loading and window. Everything else of the
// runtime's start-up runs unchanged.
#pragma once

#include "app/Application.h"
#include "tool/ProjectLoader.h"

#include <cstdint>
#include <memory>

namespace TagProbe {

class Gui;

class Application : public ::Application {
 public:
  Application(const std::vector<std::string>& args, HINSTANCE instance, int showCommand);
  ~Application() override;

 protected:
  bool CreateProgramArguments(int& exitCode) override;
  // The tool has neither a start mode of its own nor project services.
  void ApplyProjectStartMode() override {}
  void StartProjectServices() override {}
  void CreateSplashScreen() override;
  boost::shared_ptr<::Factory::FactoryAbs> CreateFactory() override;
  void CreateGui() override;
  bool LoadProject() override;
  const char* GetApplicationName() const override { return "TagProbe"; }

 private:
  std::unique_ptr<Gui> m_gui;
  std::int32_t m_connectionErrorTimeoutMs = -1;
  ProjectLoader m_loader;
};

}  // namespace TagProbe
