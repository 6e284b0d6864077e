// Helpers of the recipe tests: a recording system-message observer and a
// private temporary folder.
#pragma once

#include "tests/fixtures/ProjectWriter.h"

#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace RecipeTest {

struct Seen {
  SystemMessage::ID id;
  std::string text;
  SystemMessage::Action action;
};

class Recorder : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level,
              SystemMessage::Action action) override {
    seen.push_back(Seen{id, text, action});
  }
  std::vector<Seen> seen;
};

// Registers a recorder for the test's life; messages never end the test.
inline boost::shared_ptr<Recorder> RecordMessages() {
  SystemMessage::ClearObservers();
  auto recorder = boost::make_shared<Recorder>();
  SystemMessage::RegisterObserver(recorder);
  return recorder;
}

using TempDir = Fixtures::TempDir;

}  // namespace RecipeTest
