// The test tool's command line: its own small option set on the runtime's
// argument base, with the connection-error time-out on top.
#pragma once

#include "app/ProgramArguments.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TagProbe {

class ProgramArguments : public ::ProgramArguments {
 public:
  ProgramArguments() = default;
  ~ProgramArguments() override;

  bool Parse(const std::vector<std::string>& args) override { return ParseOptions(args); }
  bool Validate() override { return true; }
  // The tool never prefetches images, whatever the command line says.
  bool IsNoImagePrefetch() const override { return true; }
  std::string Usage() const override { return GetUsage(); }
  // The tool tests the project file of whichever visualisation it finds.
  const std::string& GetVisuName() const override { return m_noVisuName; }

  bool ParseOptions(const std::vector<std::string>& args);
  void ShowArgumentError(const std::string& message) { ReportError(message); }
  static std::string GetUsage();
  static std::string HelpText();

  // Milliseconds; -1 when the option was not given.
  std::int32_t GetConnectionErrorTimeout() const { return m_connectionErrorTimeoutMs; }

 protected:
  OptionResult ParseOwnOption(const std::string& option, const std::vector<std::string>& args,
                              std::size_t& index) override;

 private:
  std::int32_t m_connectionErrorTimeoutMs = -1;
  const std::string m_noVisuName;
};

}  // namespace TagProbe
