// A stand-in for the screen a control sits on: it connects the controls'
// observers to their tags and subscribes the tags with the communication,
// and it registers tag values in the value store under ids.
#pragma once

#include "controls/foundation/ScreenContainerAbs.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "project/values/Value.h"
#include "platform/comm/DataModel/Data.h"
#include "tags/store/TagSubscriber.h"
#include "tags/store/UpdateObserver.h"
#include "tags/store/ValueManager.h"

#include <utility>
#include <vector>

class TestScreen : public KPN::Controls::ScreenContainerAbs {
 public:
  ~TestScreen() override {
    for (auto& pair : pairs) pair.first->GetData()->RemoveObserver(pair.second);
  }
  void SubscribeTag(Value* tag, UpdateObserver* observer) override {
    tag->GetData()->AddObserver(observer);
    TagSubscriber::Instance().Subscribe(tag);
    TagSubscriber::Instance().Commit();
    pairs.emplace_back(tag, observer);
  }
  void UnsubscribeTag(Value* tag, UpdateObserver* observer) override {
    tag->GetData()->RemoveObserver(observer);
    TagSubscriber::Instance().Unsubscribe(tag);
    for (auto it = pairs.begin(); it != pairs.end(); ++it)
      if (it->first == tag && it->second == observer) {
        pairs.erase(it);
        break;
      }
  }
  uint16_t GetMaxLineWidth() const override { return maxLineWidth; }

  // Puts the value (not owned) into the store under the id.
  static void Register(uint32_t id, Value* value) {
    ValueManager* store = ValueManager::Instance();
    if (!store->GetValue(id) && store->GetBucketCount() == 0) store->AddBucket(0, 1000);
    store->SetValue(id, KPN::Utility::OptionalOwner<Value>::Borrow(value));
  }

  std::vector<std::pair<Value*, UpdateObserver*>> pairs;
  uint16_t maxLineWidth = 10;
};

// The host of real screen containers in tests: no header screen, every
// object drawn.
struct TestScreenHost : KPN::Controls::ScreenContainerHostAbs {
  KPN::Controls::ScreenContainer* GetHeaderScreen() override { return nullptr; }
  KPN::Controls::ScreenContainer* GetForemostScreen() override { return nullptr; }
  bool NeedsDrawing(const CGUIObject&) override { return true; }
  void UpdateBlinkingObjects(KPN::Controls::ScreenContainer&) override {}
  void SetScreenTimeout(uint32_t, uint16_t) override {}
};
