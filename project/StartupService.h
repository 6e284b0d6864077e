// The runtime environment's start-up service: the GUI runner starts it once
// while it is built, the font table scales the project's font sizes by its
// factor, and a key of special function 800 shows its formatted value (the
// service receives the text) and opens a keyboard for its edit value. The
// project's own service offers no value: such a key shows and opens nothing.
#pragma once

#include <string>

class DisplayableValue;
class Value;

class StartupService {
 public:
  virtual ~StartupService() = default;
  virtual void Start() { m_started = true; }
  bool IsStarted() const { return m_started; }
  // 1.0 leaves the font sizes unchanged.
  virtual float GetFontScale() const { return 1.0f; }
  // The value the service shows; null when it has none.
  virtual DisplayableValue* GetValueFormatter() { return nullptr; }
  // The formatted value handed back by the key that shows it.
  virtual void SetText(const std::string& text) { m_text = text; }
  const std::string& GetText() const { return m_text; }
  // The value a keyboard edits for the service's field; null when none.
  virtual Value* GetEditValue() { return nullptr; }

 private:
  bool m_started = false;
  std::string m_text;
};
