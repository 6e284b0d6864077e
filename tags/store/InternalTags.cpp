/*
 * Fills a bucket of the value store with default-valued internal tags and later collects their
 * data objects in index order. Register comes first: the getters look each value up again by tag
 * id and throw when one is absent.
 */
#include "tags/store/InternalTags.h"

#include "tags/store/ValueManager.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"

#include <stdexcept>

namespace InternalTags {

namespace {

template <class T>
KPN::Utility::OptionalOwner<Value> MakeInternal() {
  auto* value = new NumericValue<T>(T());
  value->SetInternal(true);
  value->SetLocal(true);
  return KPN::Utility::OptionalOwner<Value>::Own(value);
}

// Both ends are included, so first 0x91 and last 0x91 store one value.
void SetRange(ValueManager& store, std::uint32_t first, std::uint32_t last, bool words) {
  for (std::uint32_t index = first; index <= last; ++index)
    store.SetValue(TagId(index), words ? MakeInternal<unsigned int>() : MakeInternal<bool>());
}

// On a throw, out keeps the entries collected so far, since it is emptied first and filled in
// place.
void CollectData(std::uint32_t first, std::uint32_t count, std::vector<DataModel::DataAbs*>& out) {
  out.clear();
  out.reserve(count);
  for (std::uint32_t index = first; index < first + count; ++index) {
    Value* value = ValueManager::Instance()->GetValue(TagId(index));
    if (!value) throw std::logic_error("Internal tag " + std::to_string(index) + " is not registered");
    out.push_back(value->GetData());
  }
}

}  // namespace

void Register() {
  ValueManager& store = *ValueManager::Instance();
  // The bucket has to exist first, as SetValue throws for an id no bucket covers.
  store.AddBucket(Base, Count);
  SetRange(store, 0x00, 0x07, false);
  SetRange(store, 0x08, 0x0F, false);
  SetRange(store, 0x12, 0x90, false);
  SetRange(store, FirstFlagWord, LastFlagWord, true);
  SetRange(store, 0x91, 0x91, false);
  SetRange(store, 0x10, 0x10, false);
  SetRange(store, 0x11, 0x11, false);
  SetRange(store, 0xD2, 0xD2, false);
  SetRange(store, 0xD3, 0xDA, false);
}

void GetFirstGroupData(std::vector<DataModel::DataAbs*>& out) { CollectData(0, FirstGroupCount, out); }

void GetSecondGroupData(std::vector<DataModel::DataAbs*>& out) { CollectData(FirstGroupCount, SecondGroupCount, out); }

}  // namespace InternalTags
