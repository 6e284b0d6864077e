// Small deferred jobs of controls, scripts and special functions (refresh
// the screens, re-layout a view, delete an object, switch the language...)
// that must not run in the middle of their posters' own work. Equal jobs are
// merged, a job can be cancelled until it runs, and the GUI runner runs every
// pending job once per main-loop pass through a handler per kind.
#pragma once

#include <boost/function.hpp>
#include <cstdint>
#include <mutex>
#include <vector>

namespace KPN {
namespace Utility {

class GuiRequestList {
 public:
  static constexpr int kKindCount = 13;
  static constexpr int kFreed = -1;
  enum Kind {
    kRefreshScreens = 0,
    kParameterListUpdate = 1,
    kDeleteObject = 2,
    kLanguage = 3,
    kScrollContent = 5,
    // kActivateMedia: a control's native media activated (a video player);
    // kScreenMedia: the HTML viewers of a screen suspended (flag 0) or
    // resumed (flag 1); kLoadVideo: a video player loads its file;
    // kVideoResolutionError: a video player shows its resolution error.
    kActivateMedia = 6,
    kScreenMedia = 7,
    kDateTimeNow = 8,
    kLayout = 9,
    kLoadVideo = 10,
    kVideoResolutionError = 11,
    kParameterListReload = 12
  };

  // Arguments are pointer-sized: they mostly carry the address of the control concerned.
  typedef boost::function<bool(intptr_t a, intptr_t b)> Handler;
  typedef boost::function<bool()> HasMainScreen;

  struct Entry {
    int32_t kind;
    intptr_t a;
    intptr_t b;
    uint8_t flag;
  };

  GuiRequestList();

  // Installed by the GUI side; a kind without handler is skipped.
  void SetHandler(int kind, const Handler& handler);
  void SetMainScreenCheck(const HasMainScreen& check);

  // The index of the equal pending job, or of the new one.
  int Add(int32_t kind, uint8_t flag, intptr_t a, intptr_t b);
  bool Remove(int32_t kind, intptr_t a, intptr_t b);
  void RemoveAt(int index);
  // Runs every pending job once; jobs posted meanwhile wait for the next pass.
  void ProcessPending();

  std::size_t GetCount();

  // The language index of a language job: 0 to 255, else boost's numeric
  // conversion throws (negative or positive overflow).
  static uint8_t LanguageIndex(intptr_t a);

 private:
  std::recursive_mutex m_lock;
  std::vector<Entry> m_entries;
  Handler m_handlers[kKindCount];
  HasMainScreen m_hasMainScreen;
};

}  // namespace Utility
}  // namespace KPN
