/*
 * Turns screen files into screens by two routes that end in the same hand-over. Step keeps the
 * stream, path and id of one load in members, so that a load spreads over several calls, while
 * ForceLoadScreenNow runs to the end in one call, either on that same load or on a stream and
 * deserializer of its own. Both read through Run and pass a complete screen to Finish. A load id
 * of -1 means that no background load is open.
 */
#include "screen/resource/ScreenLoader.h"

#include <exception>

#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "screen/resource/ScreenHostAbs.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"

namespace Resource {

using KPN::DeSer::ScreenDeserializer;
using KPN::DeSer::SerializedScreen;

namespace {

const char kChannel[] = "Screen";

void LogTiming(const char* what, const char* operation, uint16_t id, const std::string& path) {
  KPN_LOG(kq::Logger::Log::Test, kChannel)
      << what << "ScreenLoad_" << operation << "_" << id << "_" << FileBaseName(path) << "\n";
}

}  // namespace

// A dot counts only after the last slash: "/a.b/12" gives "12", as the dot at 2 lies before the
// start at 5, and "/a/12.bin" gives "12" too.
std::string FileBaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  const std::size_t end = (dot == std::string::npos || dot < start) ? path.size() : dot;
  return path.substr(start, end - start);
}

ScreenLoader::ScreenLoader(ScreenHostAbs& host, KPN::DeSer::ScreenEnvironmentAbs& environment,
                           const KPN::DeSer::SerializedItemFactory& factory, StoreFn store, CachedFn cached)
    : m_host(host),
      m_environment(environment),
      m_factory(factory),
      m_store(std::move(store)),
      m_cached(std::move(cached)) {}

ScreenLoader::~ScreenLoader() { Abort(); }

bool ScreenLoader::Run(ScreenDeserializer& deserializer, bool step) {
  try {
    return step ? deserializer.LoadStep() : deserializer.Load();
  } catch (const std::exception& e) {
    KPN_LOG(kq::Logger::Log::Error, "SerializedItems")
        << "Screen " << deserializer.GetScreenId() << ": " << e.what() << "\n";
    return false;
  }
}

void ScreenLoader::Abort() {
  m_stream.Close();
  m_deserializer.reset();
  m_loadId = -1;
}

void ScreenLoader::Fail(const std::string& path) {
  SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
  Abort();
}

// Works on the caller's pointer, so passing m_deserializer also ends the load in progress before
// the store callback runs. The screen gets its parent first and is stored second.
ScreenLoader::Screen* ScreenLoader::Finish(std::unique_ptr<ScreenDeserializer>& deserializer) {
  std::unique_ptr<Screen> screen = deserializer->TakeScreen();
  deserializer.reset();
  if (!screen) return nullptr;
  Screen* kept = screen.release();
  m_host.GetGuiObject()->AddObject(kept->GetComposite());
  m_store(kept->GetScreenId(), kept);
  return kept;
}

ScreenLoader::Screen* ScreenLoader::ForceLoadScreenNow(uint16_t id, const KPN::DeSer::PrefetchSettings& prefetch) {
  // The half-read screen is completed with the settings its load began with; prefetch is not used
  // on this path.
  if (m_deserializer && m_loadId == id) {
    if (!Run(*m_deserializer, false)) {
      Fail(m_path);
      return nullptr;
    }
    m_stream.Close();
    m_loadId = -1;
    return Finish(m_deserializer);
  }
  if (Screen* cached = m_cached(id)) return cached;
  const std::string path = m_environment.GetScreenFilePath(id);
  LogTiming("[MTSTART]: ", "ForceLoadScreenNow", id, path);
  KPN::Utility::FileStream stream;
  if (!stream.Open(path, KPN::Utility::FileStream::ModeRead)) {
    SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
    return nullptr;
  }
  std::unique_ptr<ScreenDeserializer> deserializer(
      new SerializedScreen(m_host.GetGuiObject(), m_environment, stream, id, -1, {0xFFFF, 0}, m_factory, prefetch));
  // Fail is not used here, because its Abort would also drop a background load of another screen
  // held in the members.
  if (!Run(*deserializer, false)) {
    deserializer.reset();
    stream.Close();
    SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
    return nullptr;
  }
  stream.Close();
  LogTiming("[MTSTOP]: ", "ForceLoadScreenNow", id, path);
  return Finish(deserializer);
}

void ScreenLoader::Step(uint16_t id, const KPN::DeSer::PrefetchSettings& prefetch) {
  // The id matters only when a load starts: Step(7) during a load of 5 reads the next item of 5.
  if (!m_deserializer) {
    m_path = m_environment.GetScreenFilePath(id);
    LogTiming("[MTSTART]: ", "DoLoadScreen", id, m_path);
    if (!m_stream.Open(m_path, KPN::Utility::FileStream::ModeRead)) {
      Fail(m_path);
      return;
    }
    m_deserializer.reset(
        new SerializedScreen(m_host.GetGuiObject(), m_environment, m_stream, id, -1, {0xFFFF, 0}, m_factory, prefetch));
    m_loadId = id;
  }
  if (!Run(*m_deserializer, true)) {
    Fail(m_path);
    return;
  }
  if (m_deserializer->HasMore()) return;
  m_stream.Close();
  // Taken from the member, not from the argument, since the two can differ, and before the reset
  // to -1.
  const uint16_t loaded = static_cast<uint16_t>(m_loadId);
  m_loadId = -1;
  LogTiming("[MTSTOP]: ", "DoLoadScreen", loaded, m_path);
  Finish(m_deserializer);
}

}  // namespace Resource
