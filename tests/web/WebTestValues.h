#pragma once
// Tag values of the web tests: a value store installed for the test's life
// that owns the values it is given under their tag ids.

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/ValueStoreAbs.h"
#include "tests/fixtures/TestValueStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace WebTest {

class InstalledValues {
 public:
  InstalledValues() {
    m_store.InsertBucket(0, 0, 4096);
    ValueStoreAbs::Install(&m_store);
  }
  ~InstalledValues() { ValueStoreAbs::Install(nullptr); }
  InstalledValues(const InstalledValues&) = delete;
  InstalledValues& operator=(const InstalledValues&) = delete;

  template <class V>
  V* Add(std::uint32_t tagId, std::unique_ptr<V> value) {
    V* raw = value.get();
    m_store.SetValue(tagId, KPN::Utility::OptionalOwner<Value>::Own(value.release()));
    return raw;
  }
  template <class T>
  NumericValue<T>* Number(std::uint32_t tagId, T initial = T()) {
    return Add(tagId, std::make_unique<NumericValue<T>>(initial));
  }
  StringValue* Text(std::uint32_t tagId, const std::string& initial = std::string()) {
    return Add(tagId, std::make_unique<StringValue>(initial, DataModel::StrEncoding::Utf8, 0, 200));
  }
  BitValue* Bit(std::uint32_t tagId) { return Add(tagId, std::make_unique<BitValue>(false)); }

 private:
  Fixtures::TestValueStore m_store;
};

}  // namespace WebTest
