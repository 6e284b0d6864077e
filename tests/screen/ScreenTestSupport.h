// Test doubles for reading and loading screens: a recording screen
// container and its maker, an environment over files in a temporary folder,
// a screen host, appearance layers that record what they were asked for,
// test creators and a catcher of system messages.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "project/file/ByteFields.h"
#include "screen/items/ScreenDeserializer.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "screen/items/SerializedItem.h"
#include "screen/items/SerializedItemFactory.h"
#include "screen/resource/ScreenHostAbs.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/ScreenWriter.h"
#include "utility/FileStream.h"

namespace ScreenTest {

using KPN::Controls::Control;
using KPN::Controls::PrefetchEntry;
using KPN::Controls::ValueTextTemplate;

// Setters store their argument in a public field for tests to compare; subscriptions and
// Deactivate do nothing. The container owns its composite, so a pointer from GetComposite is good
// only as long as the container lives.
class TestContainer : public KPN::Controls::ScreenContainerBuildAbs {
 public:
  // The counter belongs to the caller and must outlive the container, since the destructor writes
  // to it. Null switches the counting off.
  TestContainer(uint16_t id, uint8_t kind, const CGUIRect& rect, int* alive)
      : id(id), kind(kind), rect(rect), composite(new CGUICompositeObject(nullptr, 0, 0, 0, 0)), alive(alive) {
    if (alive) ++*alive;
  }
  ~TestContainer() override {
    if (alive) --*alive;
  }
  void SubscribeTag(Value*, UpdateObserver*) override {}
  void UnsubscribeTag(Value*, UpdateObserver*) override {}
  uint16_t GetMaxLineWidth() const override { return 0; }
  CGUICompositeObject* GetComposite() override { return composite.get(); }
  uint16_t GetScreenId() const override { return id; }
  void SetPropertyA(uint16_t v) override { propertyA = v; }
  void SetPropertyB(uint16_t v) override { propertyB = v; }
  void SetOptionWord(uint32_t v) override { optionWord = v; }
  void SetEnterScript(uint16_t v) override { enterScript = v; }
  void SetLeaveScript(uint16_t v) override { leaveScript = v; }
  void SetInactivityTimeout(uint16_t v) override { inactivity = v; }
  void SetSecondTimeout(uint16_t v) override { second = v; }
  void SetHelpScreenId(uint16_t v) override { helpScreen = v; }
  void SetFlagBit(bool on) override { flag = on; }
  void SetName(const std::string& n) override { name = n; }
  // Indexes may come in any order: the list grows to fit and never shrinks. Index 2 on an empty
  // list gives three entries, the first two default ones.
  void SetValueText(std::size_t index, const ValueTextTemplate& text) override {
    if (valueTexts.size() <= index) valueTexts.resize(index + 1);
    valueTexts[index] = text;
  }
  void ResizePrefetchList(std::size_t count) override { prefetch.resize(count); }
  // Uses at(), so an index beyond the last ResizePrefetchList throws std::out_of_range instead of
  // writing past the list.
  PrefetchEntry& GetPrefetchEntry(std::size_t index) override { return prefetch.at(index); }
  const std::vector<PrefetchEntry>& GetPrefetchList() const override { return prefetch; }
  void SetKeepPriority(uint8_t p) override { keepPriority = p; }
  uint8_t GetKeepPriority() const override { return keepPriority; }
  // The child goes into the composite only; controls become known to the container through
  // RegisterControl, which keeps bare pointers and does not own them.
  void AddChild(CGUIObject* child) override { composite->AddObject(child); }
  void RegisterControl(Control* control) override { controls.push_back(control); }
  void Deactivate() override {}

  uint16_t id;
  uint8_t kind;
  CGUIRect rect;
  std::unique_ptr<CGUICompositeObject> composite;
  int* alive;
  uint16_t propertyA = 0, propertyB = 0, enterScript = 0, leaveScript = 0, inactivity = 0, second = 0, helpScreen = 0;
  uint32_t optionWord = 0;
  bool flag = false;
  std::string name;
  std::vector<ValueTextTemplate> valueTexts;
  std::vector<PrefetchEntry> prefetch;
  uint8_t keepPriority = 0;
  std::vector<Control*> controls;
};

class TestMaker : public KPN::Controls::ScreenContainerMakerAbs {
 public:
  // Ignores both composites it is given: the new container's composite starts without a parent,
  // and whoever shows the screen has to attach it.
  std::unique_ptr<KPN::Controls::ScreenContainerBuildAbs> MakeScreen(CGUICompositeObject*, const CGUIRect& rect,
                                                                     uint16_t id, uint8_t kind,
                                                                     CGUICompositeObject*) override {
    ++made;
    return std::unique_ptr<KPN::Controls::ScreenContainerBuildAbs>(new TestContainer(id, kind, rect, &alive));
  }
  // Counts calls and never falls, so a test can tell a screen taken from the cache from one loaded
  // again, while alive below also drops when a container is deleted.
  int made = 0;
  int alive = 0;  // containers not yet deleted
};

// Each call leaves a line of its name and one marker byte, such as "frame:3", in call order, so a
// test can check which layers were asked for and from which record. No layer is made; the caller
// gets null.
class RecordingLayers : public KPN::DeSer::AppearanceLayersAbs {
 public:
  KPN::Controls::Layer* MakeTextBackgroundLayer(Control&, const uint8_t* s) override { return Note("textbg", s[0]); }
  KPN::Controls::Layer* MakeTextLayer(Control&, const uint8_t* s, bool) override { return Note("text", s[0]); }
  // Only the low 8 bits of the first argument are noted: 0x0105 is recorded as "bg:5".
  KPN::Controls::Layer* MakeBackgroundLayer(Control&, uint32_t first, uint32_t, bool) override {
    return Note("bg", uint8_t(first));
  }
  KPN::Controls::Layer* MakeFrameLayer(Control&, const uint8_t* f) override { return Note("frame", f[0]); }
  std::vector<std::string> calls;

 private:
  KPN::Controls::Layer* Note(const char* what, uint8_t marker) {
    calls.push_back(std::string(what) + ":" + std::to_string(marker));
    return nullptr;
  }
};

class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the final name into this array, so it has to be a writable local and not a
    // string literal.
    char pattern[] = "/tmp/kaveno-screen-XXXXXX";
    path = ::mkdtemp(pattern);
    // The closing slash lets file names be appended directly, as TestEnvironment does.
    path += "/";
  }
  // Removes the folder with everything written in it, so files last only as long as this object.
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

class TestEnvironment : public KPN::DeSer::ScreenEnvironmentAbs {
 public:
  // Gives a path for any id, whether or not WriteScreen made the file; this is how tests get a
  // screen that cannot be read.
  std::string GetScreenFilePath(uint16_t id) const override {
    return dir.path + "screen" + std::to_string(id) + ".kvs";
  }
  std::string GetKeyboardFilePath(uint16_t id) const override { return dir.path + "kbd" + std::to_string(id) + ".kvs"; }
  std::string GetPrefetchFilePath() const override { return dir.path + "prefetch.bin"; }
  // On an unknown id it returns false and leaves count and offset untouched, so the caller must
  // not use them then.
  bool GetPrefetchIndex(uint16_t id, uint16_t& count, uint32_t& offset) const override {
    const auto found = prefetchIndex.find(id);
    if (found == prefetchIndex.end()) return false;
    count = found->second.first;
    offset = found->second.second;
    return true;
  }
  // An unknown text id gives an empty string, not an error.
  std::string GetText(uint32_t id) const override {
    const auto found = texts.find(id);
    return found == texts.end() ? std::string() : found->second;
  }
  const ConversionTable* GetUnitConversionTable() const override { return nullptr; }
  KPN::Controls::ScreenContainerMakerAbs& GetContainerMaker() override { return maker; }
  KPN::DeSer::AppearanceLayersAbs& GetAppearanceLayers() override { return layers; }
  int16_t GetScreenCacheMaxCount() const override { return cacheMax; }
  uint32_t GetMinimumFreeMemory() const override { return minimumFree; }
  void SetLoadingIdle(bool on) override { idle = on; }

  void WriteScreen(uint16_t id, const Fixtures::Bytes& bytes) { Fixtures::WriteBytes(GetScreenFilePath(id), bytes); }
  // File and index are replaced together, because the offsets in the index point into exactly
  // these bytes.
  void WritePrefetch(const Fixtures::PrefetchFile& file) {
    Fixtures::WriteBytes(GetPrefetchFilePath(), file.bytes);
    prefetchIndex = file.index;
  }

  TempDir dir;
  std::map<uint32_t, std::string> texts;
  std::map<uint16_t, std::pair<uint16_t, uint32_t>> prefetchIndex;
  // Containers made here hold a pointer to the maker's alive counter, so all of them must be
  // deleted before this environment goes.
  TestMaker maker;
  RecordingLayers layers;
  int16_t cacheMax = -1;
  uint32_t minimumFree = 0x300000;
  bool idle = false;
};

class TestHost : public Resource::ScreenHostAbs {
 public:
  TestHost() : object(nullptr, 0, 0, 0, 0) {}
  CGUICompositeObject* GetGuiObject() override { return &object; }
  KPN::Controls::ScreenContainerBuildAbs* GetCurrentScreen() override { return current; }
  uint16_t GetRequestedScreenId() const override { return requested; }
  // Turns the stored order round before cutting, so the newest entries stay: a history of 1, 2, 3
  // with max 2 gives 3, 2. A shorter history comes back whole.
  std::vector<uint16_t> GetRecentScreens(std::size_t max) const override {
    std::vector<uint16_t> r(history.rbegin(), history.rend());
    if (r.size() > max) r.resize(max);
    return r;
  }
  CGUICompositeObject object;
  KPN::Controls::ScreenContainerBuildAbs* current = nullptr;
  uint16_t requested = 0xFFFF;
  std::vector<uint16_t> history;  // oldest first
};

// A control on a plain kit object; the record's word 0 names its tag, and a
// tag of 0xFFFFFFFF makes no control (as creators that need a tag do).
class TestItem : public KPN::DeSer::SerializedItem {
 public:
  TestItem(const KPN::DeSer::ItemContext& c, uint8_t appearances, bool needsTag)
      : SerializedItem(c, appearances), m_needsTag(needsTag) {}
  Control* Deserialize(KPN::Utility::FileStream& stream) override {
    uint8_t record[4] = {0, 0, 0, 0};
    // Without a tag nothing is read here, and the attachments follow at once in the stream. With
    // one, the 4-byte record must come first.
    if (m_needsTag) {
      stream.Read(record, 4);
      // Leaves before the attachments are read and before anything is allocated, so there is
      // nothing to free; the stream stays just behind the record.
      if (KPN::DeSer::U32At(record, 0) == 0xFFFFFFFF) return nullptr;
    }
    auto* control =
        new KPN::Controls::ScreenControl(nullptr, &Context().screen, Context().header.Data(), false, false, false);
    DeserializeAttachments(stream, *control);
    // A control directly on the screen goes through the container's AddChild, so a container can
    // handle it its own way; a nested one is added to the composite of its parent item.
    if (Context().parent == Context().screen.GetComposite())
      Context().screen.AddChild(control);
    else
      Context().parent->AddObject(control);
    return control;
  }

 private:
  bool m_needsTag;
};

// A container item whose 4-byte record is its child count; its children go
// into its own composite.
class TestContainerItem : public KPN::DeSer::SerializedItem {
 public:
  explicit TestContainerItem(const KPN::DeSer::ItemContext& c) : SerializedItem(c, 0) {}
  Control* Deserialize(KPN::Utility::FileStream& stream) override {
    uint8_t record[4] = {0, 0, 0, 0};
    stream.Read(record, 4);
    auto* box = new CGUICompositeObject(nullptr, 0, 0, 0, 0);
    Context().parent->AddObject(box);
    // From here the deserializer puts the next items into the box: a record of 3 sends the next
    // three there. The box is already attached to its parent, which looks after it from then on.
    Context().deserializer.PushContainer(KPN::DeSer::U32At(record, 0), box);
    return nullptr;
  }
};

// A kit object that counts the live ones, made by the item of type 8 as a
// child of its parent without a control: what a screen leaves behind shows.
class CountedObject : public CGUIObject {
 public:
  CountedObject() : CGUIObject(nullptr, 0, 0, 0, 0) { ++Alive(); }
  ~CountedObject() override { --Alive(); }
  // A static inside a member function needs no separate definition, so the header can be included
  // in several test files and they still share one counter. It is not reset between tests.
  static int& Alive() {
    static int alive = 0;
    return alive;
  }
};

class CountedItem : public KPN::DeSer::SerializedItem {
 public:
  explicit CountedItem(const KPN::DeSer::ItemContext& c) : SerializedItem(c, 0) {}
  Control* Deserialize(KPN::Utility::FileStream&) override {
    // No control is registered for this object, so only the parent's composite knows it. If the
    // count stays up after the screen is gone, the composite did not delete its children.
    Context().parent->AddObject(new CountedObject);
    return nullptr;
  }
};

class ThrowingItem : public KPN::DeSer::SerializedItem {
 public:
  explicit ThrowingItem(const KPN::DeSer::ItemContext& c) : SerializedItem(c, 0) {}
  // Throws in the middle of loading, so a test can see what happens to the items already made for
  // the screen.
  Control* Deserialize(KPN::Utility::FileStream&) override { throw std::runtime_error("Unsupported data type"); }
};

// Test type ids: 2 plain (2 appearance records), 1001 needs a tag, 1020 a
// container, 8 a counted kit object, 999 throws.
inline const KPN::DeSer::SerializedItemFactory& TestFactory() {
  using F = KPN::DeSer::SerializedItemFactory;
  // Built on the first call and shared from then on, so tests must not expect a fresh one. Each
  // row repeats its map key as its first field and the two must agree; the closing flag is true
  // only for 1020, the type that opens a container.
  static const F factory(std::map<uint16_t, F::Row>{
      {2,
       {2,
        [](const KPN::DeSer::ItemContext& c) {
          return std::unique_ptr<KPN::DeSer::SerializedItem>(new TestItem(c, 2, false));
        },
        false}},
      {1001,
       {1001,
        [](const KPN::DeSer::ItemContext& c) {
          return std::unique_ptr<KPN::DeSer::SerializedItem>(new TestItem(c, 2, true));
        },
        false}},
      {1020,
       {1020,
        [](const KPN::DeSer::ItemContext& c) {
          return std::unique_ptr<KPN::DeSer::SerializedItem>(new TestContainerItem(c));
        },
        true}},
      {8,
       {8,
        [](const KPN::DeSer::ItemContext& c) {
          return std::unique_ptr<KPN::DeSer::SerializedItem>(new CountedItem(c));
        },
        false}},
      {999,
       {999,
        [](const KPN::DeSer::ItemContext& c) {
          return std::unique_ptr<KPN::DeSer::SerializedItem>(new ThrowingItem(c));
        },
        false}},
  });
  return factory;
}

// Sets only the type and index; a test fills in the record or further fields on the returned
// value.
inline Fixtures::ItemSpec Item(uint16_t typeId, uint32_t index = 0) {
  Fixtures::ItemSpec item;
  item.typeId = typeId;
  item.index = index;
  return item;
}

// Lowest byte first: 1000, which is 0x3E8, becomes E8 03 00 00. 0xFFFFFFFF gives four FF bytes,
// the tag for which TestItem makes no control.
inline Fixtures::Bytes U32Record(uint32_t v) {
  return Fixtures::Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// Collects the system messages raised meanwhile.
class MessageCatcher : public SystemMessage::Observer {
 public:
  // Keeps the text only; id, level and action are dropped, so tests recognise a message by its
  // words.
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    texts->push_back(text);
  }
  std::shared_ptr<std::vector<std::string>> texts = std::make_shared<std::vector<std::string>>();
};

// Catches from construction to destruction, so it has to exist before the code whose messages a
// test wants to see.
struct CatchMessages {
  CatchMessages() : catcher(new MessageCatcher()) { SystemMessage::RegisterObserver(catcher); }
  // Clears the whole list of observers, not just this catcher: with two of these alive, the end of
  // one also stops the other.
  ~CatchMessages() { SystemMessage::ClearObservers(); }
  const std::vector<std::string>& Texts() const { return *catcher->texts; }
  // Held here as well as registered, so the texts can be read for as long as this object lives,
  // whatever happens to the registration.
  boost::shared_ptr<MessageCatcher> catcher;
};

}  // namespace ScreenTest
