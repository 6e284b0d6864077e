/*
 * Gives project loading a small set of tag services: a value store, a plain system value factory
 * and a list that keeps adopted values. A store passed to the constructor takes precedence over
 * the installed one.
 */
#include "project/load/TagServicesAbs.h"

#include "project/file/SectionReader.h"
#include "project/tags/SystemValueFactoryAbs.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace KPN {
namespace DeSer {

TagServicesNull::TagServicesNull(ValueStoreAbs* store) : m_store(store) {}

TagServicesNull::~TagServicesNull() = default;

ValueStoreAbs& TagServicesNull::GetValueStore() {
  // Chosen anew on each call, so with a null m_store a store installed after construction is still
  // found.
  ValueStoreAbs* store = m_store ? m_store : ValueStoreAbs::Installed();
  if (!store) throw std::logic_error("no value store is installed");
  return *store;
}

boost::shared_ptr<Tag::SystemValueFactoryAbs> TagServicesNull::CreateSystemValueFactory(ProjectAbs&) {
  return boost::make_shared<Tag::SystemValueFactoryPlain>();
}

void TagServicesNull::AdoptValue(std::unique_ptr<Value> value) { m_adopted.push_back(std::move(value)); }

bool TagServicesNull::LoadTagNameTable(SectionReader& reader, std::uint32_t offset, std::uint16_t count) {
  // Asks for 12 bytes per record; the names themselves are not read.
  if (count != 0) reader.Require(offset, count, 12, "tag names");
  return true;
}

}  // namespace DeSer
}  // namespace KPN
