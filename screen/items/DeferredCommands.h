// Work that must not run where it is asked for (inside a button handler,
// on a worker thread): posted to the GUI work queue from any thread, its
// work item then hands a kit command to the command handler, which runs it
// on a later pass of the GUI thread, outside every event handler. Here: the
// language change, which rebuilds the screen shown.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/guikit/CGUICommand.h"

namespace KPN {
namespace Controls {

// What a language change does; by default the GUI runner changes the
// language (remember: store it as the language to start with) and the
// screen manager rebuilds its current screen.
struct LanguageChangeHooks {
  std::function<bool(uint8_t language, bool remember)> change;
  std::function<void()> rebuildScreen;
  // Per-user languages: the logged-in user keeps the new language.
  std::function<bool()> usesUserLanguages;
  std::function<void(uint8_t language)> storeUserLanguage;
  static LanguageChangeHooks Runtime();
};

class LanguageChangeCommand : public CGUICommand {
 public:
  LanguageChangeCommand(uint8_t language, bool reload, LanguageChangeHooks hooks)
      : m_language(language), m_reload(reload), m_hooks(std::move(hooks)) {}
  void Do() override;

 private:
  uint8_t m_language;
  bool m_reload;
  LanguageChangeHooks m_hooks;
};

// From any thread.
void PostLanguageChange(uint8_t language, bool reload,
                        LanguageChangeHooks hooks = LanguageChangeHooks::Runtime());

}  // namespace Controls
}  // namespace KPN
