// Helpers of the system-message tests: a recording observer and a private
// temporary directory.
#pragma once

#include "sysmsg/Observer.h"

#include <mutex>
#include <string>
#include <vector>

namespace SysmsgTest {

struct Recorded {
  SystemMessage::ID id;
  std::string text;
  SystemMessage::Level level;
  SystemMessage::Action action;
};

class RecordingObserver : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level level,
              SystemMessage::Action action) override {
    std::lock_guard<std::mutex> guard(lock);
    seen.push_back(Recorded{id, text, level, action});
  }
  std::vector<Recorded> Seen() {
    std::lock_guard<std::mutex> guard(lock);
    return seen;
  }
  std::mutex lock;
  std::vector<Recorded> seen;
};

// A directory of its own under the system's temporary folder, removed with
// everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  std::vector<std::string> List() const;

 private:
  std::string m_path;
};

}  // namespace SysmsgTest
