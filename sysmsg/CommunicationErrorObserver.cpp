#include "sysmsg/CommunicationErrorObserver.h"

#include "platform/comm/kq/Error/MessageAbs.h"
#include "platform/comm/kq/Manager.h"
#include "sysmsg/SystemMessage.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

namespace {

void RaiseUpdateRequired(const std::string& text) { SystemMessage::UpdateRequired(text); }

void RaiseCommunicationDisturbed(const std::string& text) {
  SystemMessage::CommunicationDisturbed(text, SystemMessage::ActionContinue);
}

}  // namespace

CommunicationErrorObserver::CommunicationErrorObserver() : m_queue(&KPN::Utility::WorkQueue::Instance()) {}

CommunicationErrorObserver::CommunicationErrorObserver(KPN::Utility::WorkQueueInterface& queue) : m_queue(&queue) {}

void CommunicationErrorObserver::Notify(const boost::shared_ptr<kq::Error::MessageAbs>& message) {
  if (!message) return;
  const std::string text = message->GetMessageW();
  const bool update = message->GetKind() == kUpdateRequiredKind;
  const SystemMessage::ID id = update ? 67 : 20;
  const SystemMessage::Level level = update ? SystemMessage::LevelWarning : SystemMessage::LevelError;
  m_queue->Post([text, update] {
    if (update)
      RaiseUpdateRequired(text);
    else
      RaiseCommunicationDisturbed(text);
  });
  m_queue->Post([id, text, level] { SystemMessage::SendToRemote(id, text, level, SystemMessage::ActionContinue); });
}

void RegisterCommunicationErrorObserver() {
  kq::Manager::Instance().RegisterErrorObserver(boost::make_shared<CommunicationErrorObserver>());
}
