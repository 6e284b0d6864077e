#include "rpc/commemul/ModuleKDXDaemon.h"

#include "rpc/commemul/CallbackClient.h"
#include "rpc/commemul/CommunicationIO.h"
#include "rpc/commemul/IOHandler.h"
#include "rpc/commemul/Protocol.h"

#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

namespace CommEmulQ2Q {

namespace {
void PostToGuiThread(const boost::function<void()>& work) { KPN::Utility::WorkQueue::Instance().Post(work); }
}  // namespace

ModuleKDXDaemon::ModuleKDXDaemon(const boost::shared_ptr<Q2Q::RpcClient>& client,
                                 const boost::shared_ptr<Rpc::TagIdMapperAbs>& mapper, const Rpc::Poster& post,
                                 const boost::shared_ptr<Rpc::IOAbs>& io) {
  boost::shared_ptr<Rpc::IOAbs> realIo = io ? io : boost::make_shared<Rpc::detail::IO>();
  boost::shared_ptr<Rpc::CallbackClient> callbackClient = boost::make_shared<Rpc::CallbackClient>(client);
  boost::shared_ptr<Rpc::IOHandler> handler = boost::make_shared<Rpc::IOHandler>(callbackClient, realIo);
  m_requestService.Bind(client, Rpc::ServiceId,
                        boost::make_shared<Rpc::detail::RequestServiceHandler>(
                            client, mapper, handler, post ? post : Rpc::Poster(&PostToGuiThread)));
}

}  // namespace CommEmulQ2Q
