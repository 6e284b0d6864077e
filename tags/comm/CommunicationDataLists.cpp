#include "tags/comm/CommunicationDataLists.h"

#include "tags/store/CheckedIndex.h"

#include "project/values/Value.h"

namespace Tag {

kq::Core::DataList* CommunicationDataLists::ListOf(Value* value) {
  if (!value || value->GetCommunicationIndex() == Value::NoCommunication) return nullptr;
  return &CheckedAt(m_lists, value->GetCommunicationIndex());
}

void CommunicationDataLists::Append(Value* value) {
  if (kq::Core::DataList* list = ListOf(value)) list->push_back(value->GetData());
}

void CommunicationDataLists::Prepend(Value* value) {
  if (kq::Core::DataList* list = ListOf(value)) list->insert(list->begin(), value->GetData());
}

void CommunicationDataLists::ClearAll() {
  for (auto& list : m_lists) list.clear();
}

const kq::Core::DataList& CommunicationDataLists::Get(std::size_t index) const { return CheckedAt(m_lists, index); }

}  // namespace Tag
