// A simple tag offered by its symbol alone: the same tag as a SimpleTag
// whose address bag holds that symbol under "Symbol" and nothing else, but
// with the symbol's text seen where the caller keeps it. A project
// registers most of its tags this way, without a bag per tag.
#pragma once

#include "platform/comm/DataModel/DataAbs.h"
#include "platform/comm/kq/Utility/PropertyBag.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string_view>

namespace kq {
namespace Core {
namespace Tag {

struct NamedTag {
  DataModel::DataAbs* data;
  // Valid for the call it is offered in.
  std::string_view symbol;
  std::uint32_t mode;
  std::uint16_t lifeTimeCycle;
};

// The address bag a named tag stands for.
inline boost::shared_ptr<TagAddressBag> SymbolAddress(std::string_view symbol) {
  auto bag = boost::make_shared<TagAddressBag>();
  bag->Set("Symbol", symbol);
  return bag;
}

}  // namespace Tag
}  // namespace Core
}  // namespace kq
