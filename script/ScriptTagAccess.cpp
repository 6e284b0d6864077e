#include "script/ScriptTagAccess.h"

#include "tags/comm/CommunicationAccess.h"
#include "tags/store/TagSubscriber.h"

#include "platform/comm/kq/Manager.h"

uint8_t ScriptTagAccess::GetCommunicationCount() const {
  return Tag::CommunicationAccess::Instance().GetNumCommunications();
}

void ScriptTagAccess::ReadSync(unsigned communication, const kq::Core::DataList& data) {
  Tag::CommunicationAccess::Instance().ReadSync(communication, data);
}

void ScriptTagAccess::BeginBlock() { Tag::CommunicationAccess::Instance().NotifyScriptStart(); }

void ScriptTagAccess::EndBlock() { Tag::CommunicationAccess::Instance().NotifyScriptEnd(); }

bool ScriptTagAccess::ReadTagSync(Value* value) { return Tag::CommunicationAccess::Instance().ReadTagSync(value); }

bool ScriptTagAccess::WriteTagNow(Value* value) {
  return Tag::CommunicationAccess::Instance().WriteTagSyncAndNotify(value);
}

void ScriptTagAccess::StartErrorRefresh(unsigned communication) {
  Tag::CommunicationAccess::Instance().StartErrorRefresh(kq::Manager::Instance().GetCommunication(communication),
                                                         boost::function<void(bool)>());
}

bool ScriptTagAccess::Subscribe(Value* value) { return TagSubscriber::Instance().Subscribe(value); }

bool ScriptTagAccess::Unsubscribe(Value* value) { return TagSubscriber::Instance().Unsubscribe(value); }
