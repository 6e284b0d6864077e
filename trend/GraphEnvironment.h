// What the trend recording needs of its process: project texts and folders,
// the per-block application state, tag values, the clock and the special
// function that confirms archive actions. One narrow object, so the graph
// blocks are built the same way in the program and in tests.
#pragma once

#include <functional>

#include <cstdint>
#include <memory>
#include <string>

class ProjectAbs;
class ValueStoreAbs;

namespace SF {
class SpecialFunctionsAbs;
}

namespace Trend {

// Two clocks: the millisecond tick for waits, the UTC time (milliseconds
// since 1601) for time stamps. Tests set both.
struct Clock {
  std::function<std::uint32_t()> ticks;
  std::function<std::uint64_t()> utcMs;
  static Clock System();
};

class GraphEnvironmentAbs {
 public:
  virtual ~GraphEnvironmentAbs() = default;
  virtual ValueStoreAbs& GetValueStore() = 0;
  virtual std::string GetProjectText(std::uint32_t id) const = 0;
  // With trailing separator.
  virtual std::string GetProjectDirectory() const = 0;
  virtual bool HasDataPath() const = 0;
  virtual std::string GetDataPath() const = 0;
  virtual bool GetGraphRunning(std::uint16_t serial) const = 0;
  virtual void SetGraphRunning(std::uint16_t serial, bool running) = 0;
  virtual std::uint16_t GetGraphArchiveNo(std::uint16_t serial) const = 0;
  virtual void SetGraphArchiveNo(std::uint16_t serial, std::uint16_t number) = 0;
  virtual bool GetCreateGraphBufferOnDemand(std::uint16_t serial) const = 0;
  virtual bool IsBootMediumPathRefused(const std::string& path) const = 0;
  // Special function 0xFF00 with the block id and the pending action.
  virtual void ConfirmGraphAction(std::uint16_t blockId, std::uint16_t action) = 0;
  // Prefix of the shared-memory name: processes of one device meet, others never.
  virtual std::string GetSharedMemoryPrefix() const = 0;
  virtual const Clock& GetClock() const = 0;
};

// The runtime's facade seen as a graph environment.
class ProjectGraphEnvironment : public GraphEnvironmentAbs {
 public:
  explicit ProjectGraphEnvironment(ProjectAbs& project);
  ValueStoreAbs& GetValueStore() override;
  std::string GetProjectText(std::uint32_t id) const override;
  std::string GetProjectDirectory() const override;
  bool HasDataPath() const override;
  std::string GetDataPath() const override;
  bool GetGraphRunning(std::uint16_t serial) const override;
  void SetGraphRunning(std::uint16_t serial, bool running) override;
  std::uint16_t GetGraphArchiveNo(std::uint16_t serial) const override;
  void SetGraphArchiveNo(std::uint16_t serial, std::uint16_t number) override;
  bool GetCreateGraphBufferOnDemand(std::uint16_t serial) const override;
  bool IsBootMediumPathRefused(const std::string& path) const override;
  void ConfirmGraphAction(std::uint16_t blockId, std::uint16_t action) override;
  std::string GetSharedMemoryPrefix() const override;
  const Clock& GetClock() const override { return m_clock; }
  // The process's special functions; none until they exist.
  void SetSpecialFunctions(const std::shared_ptr<SF::SpecialFunctionsAbs>& functions) { m_functions = functions; }

 private:
  ProjectAbs& m_project;
  std::shared_ptr<SF::SpecialFunctionsAbs> m_functions;
  Clock m_clock;
};

// The name prefix derived from the device directory.
std::string SharedMemoryPrefixForDevice();

}  // namespace Trend
