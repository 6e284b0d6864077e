/*
 * Sets up the store, the tag tree and the two profiles on the first call of WebSettingsForFuzzing;
 * later calls return the same object. Make fills and installs the store first, then builds the
 * tree whose nodes refer to the store's indexes.
 */
#include "tests/fuzz/support/WebTagTree.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TestValueStore.h"

#include <memory>

namespace FuzzSupport {

namespace {

// Takes the salt and key hash from a stored profile made with the key; the key itself is not put
// in the result.
WebInterface::HypProfile Profile(const std::string& name, std::int32_t index, const std::string& key) {
  const Fixtures::WebProfile stored = Fixtures::WebProfile::WithKey(name, key, {});
  WebInterface::HypProfile profile;
  profile.index = index;
  profile.name = name;
  profile.salt = stored.salt;
  profile.keyHash = stored.key;
  return profile;
}

WebInterface::WebSettings* Make() {
  // Static, because Install gets its address and the store stays installed after Make returns.
  static Fixtures::TestValueStore store;
  store.InsertBucket(0, 0, WebTagCount);
  // The order must match the type list in the header: entry i goes to store index i and tag
  // FirstWebTag + i, so "abc" has index 1 and tag 11. Some values need their full type: 4000000000
  // is above the int32 maximum of 2147483647.
  Value* values[WebTagCount] = {
      new NumericValue<std::int32_t>(-7),
      new StringValue("abc", DataModel::StrEncoding::Utf8, 0, 40),
      new NumericValue<std::uint32_t>(4000000000u),
      new NumericValue<float>(0.5f),
      new BitValue(true),
      new NumericValue<double>(2.25),
      new NumericValue<std::int64_t>(-9000000000LL),
      new NumericValue<std::uint64_t>(18000000000000000000ULL),
      new NumericValue<bool>(true),
      new NumericValue<signed char>(-5),
  };
  for (std::uint32_t i = 0; i < WebTagCount; ++i) store.SetValue(i, KPN::Utility::OptionalOwner<Value>::Own(values[i]));
  ValueStoreAbs::Install(&store);

  auto* settings = new WebInterface::WebSettings;
  settings->apiEnabled = true;
  WebInterface::HypTagTree& tree = *settings->tagTree;
  tree.AddNode(WebInterface::HypTagNode::Folder, WebFolder, WebInterface::HypTagNode::NoParent, 2);
  tree.SetRights(WebFolder, WebWriter, true, true);
  tree.SetRights(WebFolder, WebReader, true, false);
  for (std::uint32_t i = 0; i < WebTagCount; ++i) {
    tree.AddNode(std::int32_t(i), FirstWebTag + i, std::int32_t(WebFolder), 2);
    tree.SetRights(FirstWebTag + i, WebWriter, true, true);
    tree.SetRights(FirstWebTag + i, WebReader, true, false);
  }
  // The index must be the one SetRights used above, since it links the profile to its rights.
  tree.AddProfile(Profile("op", WebWriter, "k1"));
  tree.AddProfile(Profile("viewer", WebReader, "v1"));
  return settings;
}

}  // namespace

const WebInterface::WebSettings& WebSettingsForFuzzing() {
  // Never deleted, so the returned reference stays valid until the process ends.
  static const WebInterface::WebSettings* settings = Make();
  return *settings;
}

}  // namespace FuzzSupport
