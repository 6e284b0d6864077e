// Reads keyboards for the resource manager the way the screen loader reads
// screens: one item per background step, or the whole keyboard now when
// one is opened (finishing a background load of the same id and kind). A
// keyboard file that cannot be read fails that keyboard with the file
// message; the system keyboards 65010 to 65012 are built without one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "screen/items/SerializedKeyboard.h"
#include "utility/FileStream.h"

class DisplayableValue;

namespace Resource {

class ScreenHostAbs;

class KeyboardLoader {
 public:
  using Keyboard = KPN::Controls::Keyboard;
  // A finished keyboard: made invisible, added to the host's GUI object,
  // then stored under its id and kind.
  using StoreFn = std::function<void(uint16_t id, uint8_t kind, Keyboard* keyboard)>;

  KeyboardLoader(ScreenHostAbs& host, KPN::DeSer::ScreenEnvironmentAbs& environment,
                 const KPN::DeSer::SerializedItemFactory& factory, KPN::DeSer::KeyboardMaker maker, StoreFn store);
  ~KeyboardLoader();

  // The keyboard now, or null (the file message is raised).
  Keyboard* LoadNow(uint16_t id, uint8_t kind, DisplayableValue* value);
  // One background step for {id, kind}.
  void Step(uint16_t id, uint8_t kind);
  bool IsLoading() const { return m_deserializer != nullptr; }
  bool IsLoading(uint16_t id, uint8_t kind) const { return IsLoading() && m_id == id && m_kind == kind; }
  // Closes the file and deletes the load in progress with its keyboard.
  void Abort();

 private:
  // Opens the keyboard's file into stream and makes its deserializer; null
  // (reported) when the file cannot be opened.
  std::unique_ptr<KPN::DeSer::SerializedKeyboard> Begin(KPN::Utility::FileStream& stream, uint16_t id, uint8_t kind,
                                                        DisplayableValue* value, const std::string& path);
  Keyboard* Finish(std::unique_ptr<KPN::DeSer::SerializedKeyboard>& deserializer, uint8_t kind);

  ScreenHostAbs& m_host;
  KPN::DeSer::ScreenEnvironmentAbs& m_environment;
  const KPN::DeSer::SerializedItemFactory& m_factory;
  KPN::DeSer::KeyboardMaker m_maker;
  StoreFn m_store;
  KPN::Utility::FileStream m_stream;
  std::unique_ptr<KPN::DeSer::SerializedKeyboard> m_deserializer;
  std::string m_path;
  uint16_t m_id = 0xFFFF;
  uint8_t m_kind = 0;
};

}  // namespace Resource
