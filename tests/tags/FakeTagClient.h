// A stand-in for the web process's tag RPC client: records what it is asked
// and answers as told.
#pragma once

#include "tags/rpc/ClientAbs.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tagtest {

struct FakeTagClient : Tag::Rpc::ClientAbs {
  std::vector<kq::Core::DataList> subscribed;
  std::vector<kq::Core::DataList> unsubscribed;
  std::vector<std::string> written;
  std::function<void()> onWrite;
  std::uint8_t writeAnswer = 1;
  std::uint32_t timeout = 2000;

  bool Subscribe(const kq::Core::DataList& data) override {
    if (!data.empty()) subscribed.push_back(data);
    return true;
  }
  bool Unsubscribe(const kq::Core::DataList& data) override {
    if (!data.empty()) unsubscribed.push_back(data);
    return true;
  }
  std::uint8_t AssignAndSyncWrite(DataModel::DataAbs*, const std::string& text) override {
    written.push_back(text);
    if (onWrite) onWrite();
    return writeAnswer;
  }
  std::uint32_t GetResponseTimeout() const override { return timeout; }
};

}  // namespace tagtest
