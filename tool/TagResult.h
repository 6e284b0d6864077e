// The outcome of testing one tag: made by the test runner on its worker
// thread, shown and saved by the test window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TagProbe {

enum TagState : std::int32_t { StatePassed = 0, StateFailed = 1, StateNotTestable = 2 };

struct TagResult {
  std::uint8_t communication = 0;
  std::string tagName;  // empty when the project carries no tag names
  std::string reason;   // empty for a passed tag
  std::int32_t state = StatePassed;
};

// The results of consecutive tags of one communication's list, as a run
// hands them over in bulk. A tag is named by its place in the runner's
// list of names, which the batch shares, so that no name is copied per
// result; tags that follow each other with one state and no reason of
// their own are kept as one run of places, so that a run over many tags
// that pass costs little per tag.
struct TagResultBatch {
  struct Run {
    std::uint32_t first;  // place of the run's first tag in the list
    std::uint32_t count;
    std::int32_t state;
    std::string reason;  // empty: the state's own text; else count is 1
  };

  std::uint8_t communication = 0;
  // The names of the communication's tags; null without tag names.
  std::shared_ptr<const std::vector<std::string>> names;
  std::vector<Run> runs;
  std::size_t tags = 0;  // in all runs

  bool Empty() const { return tags == 0; }
  // The result of the tag at that place; it joins the last run when it
  // continues it.
  void Add(std::uint32_t place, std::int32_t state, std::string&& reason) {
    ++tags;
    if (reason.empty() && !runs.empty()) {
      Run& last = runs.back();
      if (last.reason.empty() && last.state == state && last.first + last.count == place) {
        ++last.count;
        return;
      }
    }
    runs.push_back(Run{place, 1, state, std::move(reason)});
  }
  // Empty without names or for a place beyond them.
  const std::string& NameOf(std::uint32_t place) const {
    static const std::string none;
    return names && place < names->size() ? (*names)[place] : none;
  }
};

}  // namespace TagProbe
