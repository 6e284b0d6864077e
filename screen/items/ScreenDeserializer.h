// Reads one screen from its screen file: the screen record, the value texts,
// the prefetch list and the name, then the items, all at once or one item
// per call. The container it makes belongs to it until TakeScreen; a
// deserializer that goes with its screen deletes the half-built screen.
//
// Counts, lengths and offsets from the file are checked against the bytes
// the file holds, so that a broken file fails its screen instead of reading
// or allocating beyond it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "screen/items/ScreenRecords.h"

class CGUICompositeObject;
class DisplayableValue;

namespace KPN {
namespace Utility {
class FileStream;
}
namespace DeSer {

class ScreenEnvironmentAbs;
class SerializedItemFactory;

// How much of a prefetch list the resource manager takes.
struct PrefetchSettings {
  bool on = true;
  int32_t count = 50;  // -1: all entries
};

// Splits a value text at its "<%index>" placeholders.
Controls::ValueTextTemplate BuildValueTextTemplate(const std::string& text,
                                                   const std::vector<boost::shared_ptr<DisplayableValue>>& values);

// The kind of a prefetch entry as the project stores it, translated to the
// keyboard kinds of the runtime (255, a screen, stays).
uint8_t TranslatePrefetchKind(uint8_t stored);

class ScreenDeserializer {
 public:
  using Context = std::pair<uint32_t, uint32_t>;

  // expectedKind -1 accepts every kind.
  ScreenDeserializer(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment, Utility::FileStream& stream,
                     uint16_t screenId, int expectedKind, Context context, const SerializedItemFactory& factory,
                     PrefetchSettings prefetch = PrefetchSettings());
  virtual ~ScreenDeserializer();
  ScreenDeserializer(const ScreenDeserializer&) = delete;
  ScreenDeserializer& operator=(const ScreenDeserializer&) = delete;

  // The record when nothing is read yet, then every item.
  virtual bool Load();
  // The record when nothing is read yet, then one item.
  virtual bool LoadStep();
  // Items are left to read.
  bool HasMore() const { return !m_recordRead || m_itemsRemaining != 0; }

  Controls::ScreenContainerBuildAbs* GetScreen() const { return m_screen.get(); }
  std::unique_ptr<Controls::ScreenContainerBuildAbs> TakeScreen() { return std::move(m_screen); }
  uint16_t GetScreenId() const { return m_screenId; }
  const ScreenRecord& GetRecord() const { return m_record; }

  // The walk over the item list; count 0 reads every item left. False for a
  // broken item list or a type id without creator; creators' errors throw.
  bool DeserializeItems(Utility::FileStream& stream, CGUICompositeObject* defaultParent,
                        Controls::ScreenContainerBuildAbs& screen, Context context, uint16_t count, bool incremental);
  bool DeserializeValueTexts(Utility::FileStream& stream);

  // For the creators.
  ScreenEnvironmentAbs& GetEnvironment() const { return m_environment; }
  void AddDeferredAction(std::function<void()> action) { m_deferred.push_back(std::move(action)); }
  void RunDeferredActions();
  // The next items become children of a container item; childParent null:
  // they go to the screen's composite.
  void PushContainer(uint32_t childCount, CGUICompositeObject* childParent);
  void ConsumeChildSlot();
  void SetCountThisItem(bool on) { m_countThisItem = on; }
  uint32_t ItemsRemaining() const { return m_itemsRemaining; }
  std::size_t OpenContainerCount() const { return m_containers.size(); }

 protected:
  // Reads the screen record and makes the container.
  virtual bool ReadScreenRecord();
  // The record read and checked (kind, item list), the container made when
  // there is none yet.
  bool BeginRecord();
  // The item count, the value texts, the prefetch list where the screen
  // reads one, and the name.
  bool FinishRecord();
  // Ordinary screens (kind 0) read their prefetch list; pop-ups do not.
  virtual bool ReadsPrefetchList() const { return m_record.Kind() == 0; }
  bool ReadRecordBytes();
  bool ReadName();
  // False when the prefetch file cannot be read; the screen still loads.
  bool ReadPrefetchList();
  // The items the record names, read from the first one on.
  void SetItemsRemaining(uint32_t count) {
    m_itemsRemaining = count;
    m_nextItemOffset = 0;
  }

  CGUICompositeObject* m_owner;
  ScreenEnvironmentAbs& m_environment;
  Utility::FileStream& m_stream;
  uint64_t m_fileSize = 0;
  uint16_t m_screenId;
  int m_expectedKind;
  Context m_context;
  const SerializedItemFactory& m_factory;
  PrefetchSettings m_prefetch;
  ScreenRecord m_record;
  std::unique_ptr<Controls::ScreenContainerBuildAbs> m_screen;
  bool m_recordRead = false;

 private:
  struct OpenContainer {
    uint32_t remaining;
    CGUICompositeObject* childParent;
  };
  bool ReadValueText(Utility::FileStream& stream, Controls::ValueTextTemplate& text);

  std::vector<OpenContainer> m_containers;
  std::vector<std::function<void()>> m_deferred;
  uint64_t m_nextItemOffset = 0;
  uint32_t m_itemsRemaining = 0;
  bool m_countThisItem = true;
};

}  // namespace DeSer
}  // namespace KPN

namespace KPN {
namespace DeSer {

// The reader of ordinary screens and of the help screen.
class SerializedScreen : public ScreenDeserializer {
 public:
  using ScreenDeserializer::ScreenDeserializer;
};

// The reader of sub-screens: screens of kind `kKind` read under the object that
// shows them (slide-in screens, the screens of pop-up buttons). Other kinds
// fail; no prefetch list is read.
class SerializedSubScreen : public ScreenDeserializer {
 public:
  static constexpr int kKind = 34;
  SerializedSubScreen(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment, Utility::FileStream& stream,
                      uint16_t screenId, Context context, const SerializedItemFactory& factory);

 protected:
  bool ReadScreenRecord() override;
  bool ReadsPrefetchList() const override { return false; }
};

}  // namespace DeSer
}  // namespace KPN
