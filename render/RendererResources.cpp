/*
 * Sets up and tears down what drawing needs beside the model. In the display modes the constructor
 * initialises the context manager for the calling thread and makes a font wrapper if the kit has
 * none; in every mode it then runs the construct hook. The hooks are shared by the process under a
 * mutex, so SetKitHooks must come before construction to have an effect on it.
 */
#include "render/RendererResources.h"

#include "platform/guikit/CFntWrapFreeTypeGL.h"
#include "render/ContextManager.h"
#include "render/RenderLog.h"

#include <mutex>
#include <stdexcept>
#include <thread>

namespace Rnd {

namespace {

const char* const AllocationFailed = "ConstructResourceClasses: Could not allocate graphics wrapper.";

std::mutex& hooksLock() {
  static std::mutex m;
  return m;
}

RendererResources::KitHooks& hooks() {
  static RendererResources::KitHooks h;
  return h;
}

// Returns a copy, so hooks run without the lock held and may themselves call SetKitHooks without
// deadlock.
RendererResources::KitHooks CurrentHooks() {
  std::lock_guard<std::mutex> g(hooksLock());
  return hooks();
}

}  // namespace

void RendererResources::SetKitHooks(KitHooks h) {
  std::lock_guard<std::mutex> g(hooksLock());
  hooks() = std::move(h);
}

RendererResources::RendererResources(int mode, bool smoothFonts) : m_mode(mode) {
  try {
    // A false result is only recorded for HasContextTables; just an exception makes the
    // construction fail.
    if (IsDisplayMode()) m_contextReady = ContextManager::Instance().Init(std::this_thread::get_id());
    ConstructResourceClasses(mode, smoothFonts);
  } catch (...) {
    if (RenderLog::Enabled(LogError, "RendererResources"))
      RenderLog::Write(LogError, "RendererResources", std::string(AllocationFailed) + "\n");
    throw std::runtime_error(AllocationFailed);
  }
}

RendererResources::~RendererResources() {
  if (IsDisplayMode()) ContextManager::Instance().ForgetMainThread();
  const KitHooks h = CurrentHooks();
  if (h.destroyFontWrapper) h.destroyFontWrapper();
  m_ownFont.reset();
}

void RendererResources::ConstructResourceClasses(int mode, bool smoothFonts) {
  if (IsDisplayMode() && CFntWrap::Instance() == nullptr) m_ownFont = std::make_unique<CFntWrapFreeTypeGL>();
  const KitHooks h = CurrentHooks();
  if (h.construct) h.construct(mode, smoothFonts);
}

}  // namespace Rnd
