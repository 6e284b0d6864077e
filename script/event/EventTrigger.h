// What an event does when it fires: run a script, publish an MQTT message or
// change the screen. A trigger definition of the project names the kind and
// a four-byte payload; each event makes its own triggers from the
// definitions its record lists. The script trigger also decides whether its
// script stays loaded and subscribed between firings.
#pragma once

#include "project/file/ByteFields.h"

#include <cstdint>

class Event;
class ScriptManagerAbs;

namespace EventTriggerKind {
constexpr uint8_t Script = 0;
constexpr uint8_t MqttMessage = 1;
constexpr uint8_t ScreenChange = 2;
}  // namespace EventTriggerKind

// One entry of the project's trigger-definition table.
struct TriggerDefinition {
  uint8_t kind = 0;
  uint8_t payload[4] = {0, 0, 0, 0};
  uint32_t PayloadU32() const { return KPN::DeSer::U32At(payload, 0); }
};

class EventTrigger {
 public:
  virtual ~EventTrigger() = default;
  virtual void DoExecute() = 0;
  virtual void OnStart() {}
  virtual void OnStop() {}
  virtual void OnCycle() {}
};

class ScriptTrigger : public EventTrigger {
 public:
  enum State : uint8_t { Loaded = 1, Unloaded = 2, Initial = 3 };
  enum LoadMode : uint8_t { KeepLoaded = 1, Unload = 2 };

  // number: the script index, or the call key when keyFlag is set.
  ScriptTrigger(ScriptManagerAbs* scripts, Event& event, uint16_t number, bool keyFlag, uint16_t unloadDelaySeconds);
  ~ScriptTrigger() override;

  void DoExecute() override;
  void OnStart() override { UpdateLoadState(); }
  void OnCycle() override;

  uint8_t ComputeLoadMode();
  void UpdateLoadState();

  uint8_t GetState() const { return m_state; }
  bool IsSubscribed() const { return m_subscribed; }
  uint16_t GetScriptIndex() const { return m_scriptIndex; }
  uint16_t GetCallKey() const { return m_callKey; }

 private:
  Event& m_event;
  ScriptManagerAbs* m_scripts;
  bool m_loaded = false;
  uint8_t m_state = Initial;
  uint16_t m_scriptIndex;
  bool m_subscribed = false;
  bool m_keyFlag;
  uint32_t m_unloadDelayMs;
  uint16_t m_callKey = 0xFFFF;
  bool m_loadResult = false;
};

class MqttClientManagerAbs;

class SendMqttMessage : public EventTrigger {
 public:
  SendMqttMessage(Event& event, uint32_t messageNumber) : m_event(event), m_number(messageNumber) {}
  void DoExecute() override;
  uint32_t GetMessageNumber() const { return m_number; }

 private:
  Event& m_event;
  uint32_t m_number;
};

class ScreenChangeTrigger : public EventTrigger {
 public:
  ScreenChangeTrigger(Event& event, uint32_t screen) : m_event(event), m_screen(screen) {}
  void DoExecute() override;
  uint32_t GetScreenNumber() const { return m_screen; }

 private:
  Event& m_event;
  uint32_t m_screen;
};
