// Reads screens for the resource manager: one item per background step, or
// a whole screen at once when the screen manager needs it now (finishing a
// background load of the same screen). A file that cannot be read, and any
// error a creator throws, fails that screen with the file message and drops
// what was built; the loader is ready for the next screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "screen/items/ScreenDeserializer.h"
#include "utility/FileStream.h"

namespace Resource {

class ScreenHostAbs;

class ScreenLoader {
 public:
  using Screen = KPN::Controls::ScreenContainerBuildAbs;
  // A finished screen: added to the host's GUI object, then stored.
  using StoreFn = std::function<void(uint16_t id, Screen* screen)>;
  using CachedFn = std::function<Screen*(uint16_t id)>;

  ScreenLoader(ScreenHostAbs& host, KPN::DeSer::ScreenEnvironmentAbs& environment,
               const KPN::DeSer::SerializedItemFactory& factory, StoreFn store, CachedFn cached);
  ~ScreenLoader();

  // The screen now, or null (the file message is raised).
  Screen* ForceLoadScreenNow(uint16_t id, const KPN::DeSer::PrefetchSettings& prefetch);
  // One background step for the id: opens the file and reads the record and
  // one item, or reads the next item of the load in progress.
  void Step(uint16_t id, const KPN::DeSer::PrefetchSettings& prefetch);
  bool IsLoading() const { return m_deserializer != nullptr; }
  int32_t GetLoadId() const { return m_loadId; }
  // Closes the file and deletes the load in progress with its screen.
  void Abort();

  // Runs one read of a deserializer; a throwing creator counts as a
  // failure (logged).
  static bool Run(KPN::DeSer::ScreenDeserializer& deserializer, bool step);

 private:
  void Fail(const std::string& path);
  Screen* Finish(std::unique_ptr<KPN::DeSer::ScreenDeserializer>& deserializer);

  ScreenHostAbs& m_host;
  KPN::DeSer::ScreenEnvironmentAbs& m_environment;
  const KPN::DeSer::SerializedItemFactory& m_factory;
  StoreFn m_store;
  CachedFn m_cached;
  KPN::Utility::FileStream m_stream;
  std::unique_ptr<KPN::DeSer::ScreenDeserializer> m_deserializer;
  std::string m_path;
  int32_t m_loadId = -1;
};

// The text between the last "/" and the last "." of a path.
std::string FileBaseName(const std::string& path);

}  // namespace Resource
