// libFuzzer target for the values of hyp write requests: the input is the
// body of a write (a u16 count, that many node ids, then one encoded value
// per id, all big-endian), decoded into a tag tree with one tag of each
// type as the hyp protocol does, for a profile that may write and one that
// may not; then every tag's value is written back as a values and a types
// reply. Any outcome but a crash or an undefined operation is fine.
#include "tests/fuzz/support/FuzzFiles.h"
#include "tests/fuzz/support/WebTagTree.h"
#include "web/api/HypResponseValues.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const WebInterface::WebSettings& settings = []() -> const WebInterface::WebSettings& {
    FuzzSupport::Silence();
    return FuzzSupport::WebSettingsForFuzzing();
  }();
  const WebInterface::HypTagTree& tree = *settings.tagTree;
  if (size < 2) return 0;
  const std::size_t count = std::size_t(data[0]) << 8 | data[1];
  std::size_t position = 2;
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < count && size - position >= 4; ++i, position += 4)
    ids.push_back(std::uint32_t(data[position]) << 24 | std::uint32_t(data[position + 1]) << 16 |
                  std::uint32_t(data[position + 2]) << 8 | data[position + 3]);
  for (std::int32_t profile : {FuzzSupport::WebReader, FuzzSupport::WebWriter}) {
    std::size_t at = position;
    for (std::uint32_t id : ids)
      if (tree.SetValueFromBinary(profile, id, at, data, size) == WebInterface::HypTagTree::Malformed) break;
  }
  WebInterface::HypResponseValues reply;
  WebInterface::HypTagTree::ReportedIds reported;
  tree.GetValues(
      FuzzSupport::WebFolder, FuzzSupport::WebWriter,
      [&](std::uint32_t id, const Value* value) { reply.AddValue(id, value); }, reported);
  for (std::uint32_t id : ids) reply.AddValue(id, tree.GetWritableValue(id, FuzzSupport::WebWriter));
  reply.Serialize(false);
  reply.Serialize(true);
  return 0;
}
