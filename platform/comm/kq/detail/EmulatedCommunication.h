// A communication of the web process: every read, write and command goes
// to the IO object that forwards it to the runtime. Completions are handed
// to this communication's own manager thread.
#pragma once

#include "platform/comm/CommEmulQ2Q/Rpc/IOAbs.h"
#include "platform/comm/kq/detail/CommunicationAbs.h"
#include "platform/comm/kq/detail/Worker.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace kq {
namespace detail {

class EmulatedCommunication : public CommunicationAbs {
 public:
  EmulatedCommunication(unsigned index, const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& io);
  ~EmulatedCommunication() override;

  bool ReadSync(const Core::DataList& data) override;
  bool WriteSync(const Core::DataList& data) override;
  bool ReadAsync(const Core::DataList& data, const boost::function<void(bool)>& done) override;
  bool WriteAsync(const Core::DataList& data, const boost::function<void(bool)>& done) override;
  bool Execute(const Core::Command::Abs& command) override;
  bool Subscribe(const Core::DataList& add, const Core::DataList& remove,
                 const boost::function<void(bool)>& done) override;
  bool RegisterTag(const Core::Tag::Description& tag) override;
  bool RegisterTag(const Core::Tag::Special::Base& tag) override;
  void RegistrationFinished() override {}
  bool IsEnabled() const override { return !m_Stopped; }
  void Stop() override;
  bool IsStopped() const override { return m_Stopped; }

  unsigned GetIndex() const { return m_Index; }

 private:
  // Requests handed to the IO object and not completed yet; shared with
  // the completion functions, which may outlive the communication.
  struct Pending {
    std::mutex mutex;
    std::map<unsigned, boost::function<void(bool)>> done;
    unsigned next = 0;
    Worker* worker = nullptr;
  };
  bool Async(const Core::DataList& data, const boost::function<void(bool)>& done, bool write);

  const unsigned m_Index;
  boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs> m_Io;
  std::atomic<bool> m_Stopped{false};
  Worker m_Worker;
  std::shared_ptr<Pending> m_Pending;
};

}  // namespace detail
}  // namespace kq
