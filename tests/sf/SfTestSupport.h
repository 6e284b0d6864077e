// What the special-function tests share: a recorder of system messages and
// a function that records its calls.
#pragma once

#include "sf/SpecialFunctions.h"
#include "sysmsg/Observer.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace SfTest {

class Messages : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    ids.push_back(id);
    texts.push_back(text);
  }
  static boost::shared_ptr<Messages> Install() {
    SystemMessage::ClearObservers();
    boost::shared_ptr<Messages> m = boost::make_shared<Messages>();
    SystemMessage::RegisterObserver(m);
    return m;
  }
  std::vector<SystemMessage::ID> ids;
  std::vector<std::string> texts;
};

struct Call {
  std::uint16_t id;
  std::uint32_t first;
  std::int16_t value;
  SF::Caller caller;
};

// Records each call; answers as told, and takes the completion over when told.
struct Recorder {
  std::vector<Call>* calls;
  bool answer = true;
  SF::Completion* keep = nullptr;
  bool operator()(std::uint16_t id, const SF::Param& first, const SF::Param&, SF::ButtonBase*, std::int16_t value,
                  SF::Caller caller, SF::Completion& completion) const {
    calls->push_back(Call{id, first.GetNumber(), value, caller});
    if (keep) {
      *keep = completion;
      completion.clear();
    }
    return answer;
  }
};

}  // namespace SfTest
