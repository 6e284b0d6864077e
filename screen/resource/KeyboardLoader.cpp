/*
 * Turns keyboard files into finished keyboards, either in one go or one step at a time. Both ways
 * pass through Begin, ScreenLoader::Run and Finish, which hands the keyboard to the GUI object and
 * the store function. The background load lives in m_stream, m_deserializer, m_path, m_id and
 * m_kind, and a set m_deserializer is what marks it as running. LoadNow uses a stream and
 * deserializer of its own unless it is asked for the very keyboard being loaded.
 */
#include "screen/resource/KeyboardLoader.h"

#include "controls/keyboards/Keyboard.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "screen/resource/ScreenHostAbs.h"
#include "screen/resource/ScreenLoader.h"
#include "sysmsg/SystemMessage.h"

namespace Resource {

using KPN::DeSer::SerializedKeyboard;

KeyboardLoader::KeyboardLoader(ScreenHostAbs& host, KPN::DeSer::ScreenEnvironmentAbs& environment,
                               const KPN::DeSer::SerializedItemFactory& factory, KPN::DeSer::KeyboardMaker maker,
                               StoreFn store)
    : m_host(host),
      m_environment(environment),
      m_factory(factory),
      m_maker(std::move(maker)),
      m_store(std::move(store)) {}

KeyboardLoader::~KeyboardLoader() { Abort(); }

void KeyboardLoader::Abort() {
  m_stream.Close();
  m_deserializer.reset();
  m_id = 0xFFFF;
}

std::unique_ptr<SerializedKeyboard> KeyboardLoader::Begin(KPN::Utility::FileStream& stream, uint16_t id, uint8_t kind,
                                                          DisplayableValue* value, const std::string& path) {
  // The deserializer is made before the file is open and keeps working on this stream, so the
  // stream must outlive it.
  std::unique_ptr<SerializedKeyboard> deserializer(
      new SerializedKeyboard(m_host.GetGuiObject(), m_environment, stream, id, kind, value, m_factory, m_maker));
  if (stream.Open(path, KPN::Utility::FileStream::ModeRead)) return deserializer;
  // Every keyboard's keys come from its file, the system keyboards' too:
  // without it the keyboard would be an empty, invisible pop-up that takes
  // the operator's touches, so none is opened.
  SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
  return nullptr;
}

KeyboardLoader::Keyboard* KeyboardLoader::Finish(std::unique_ptr<SerializedKeyboard>& deserializer, uint8_t kind) {
  Keyboard* keyboard = deserializer->GetKeyboard();
  std::unique_ptr<KPN::Controls::ScreenContainerBuildAbs> owned = deserializer->TakeScreen();
  // In the background case this is m_deserializer itself, so IsLoading is already false when
  // m_store runs.
  deserializer.reset();
  if (!keyboard) return nullptr;
  // From here the store function's receiver is responsible for the keyboard; without the release
  // it would be deleted at the end of this method.
  owned.release();
  keyboard->SetInvisible(true);
  m_host.GetGuiObject()->AddObject(keyboard);
  m_store(keyboard->GetScreenNumber(), kind, keyboard);
  return keyboard;
}

KeyboardLoader::Keyboard* KeyboardLoader::LoadNow(uint16_t id, uint8_t kind, DisplayableValue* value) {
  if (Keyboard::IsNoKeyboard(id)) return nullptr;
  if (IsLoading(id, kind)) {
    // The background load of this keyboard is finished now.
    if (!ScreenLoader::Run(*m_deserializer, false)) {
      SystemMessage::CannotReadFile(m_path, SystemMessage::ActionContinue);
      Abort();
      return nullptr;
    }
    m_stream.Close();
    m_id = 0xFFFF;
    return Finish(m_deserializer, kind);
  }
  const std::string path = m_environment.GetKeyboardFilePath(id);
  KPN::Utility::FileStream stream;
  std::unique_ptr<SerializedKeyboard> deserializer = Begin(stream, id, kind, value, path);
  if (!deserializer) return nullptr;
  const bool read = ScreenLoader::Run(*deserializer, false);
  stream.Close();
  if (!read) {
    SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
    return nullptr;
  }
  return Finish(deserializer, kind);
}

// The id selects a file only when no load is running; otherwise the running load goes on. The
// caller therefore repeats the same id and kind until IsLoading turns false.
void KeyboardLoader::Step(uint16_t id, uint8_t kind) {
  if (Keyboard::IsNoKeyboard(id)) return;
  if (!m_deserializer) {
    m_path = m_environment.GetKeyboardFilePath(id);
    m_deserializer = Begin(m_stream, id, kind, nullptr, m_path);
    if (!m_deserializer) return;
    m_id = id;
    m_kind = kind;
  }
  if (!ScreenLoader::Run(*m_deserializer, true)) {
    SystemMessage::CannotReadFile(m_path, SystemMessage::ActionContinue);
    Abort();
    return;
  }
  // More items remain, so the stream and the deserializer stay open for the next step.
  if (m_deserializer->HasMore()) return;
  m_stream.Close();
  m_id = 0xFFFF;
  Finish(m_deserializer, kind);
}

}  // namespace Resource
