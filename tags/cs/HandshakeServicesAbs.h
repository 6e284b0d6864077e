#pragma once
// What the PLC's requests start in the rest of the runtime: screen changes,
// recipe loads, special functions, the alarm refresh and the touch lock.
// Each completion is called once when the job is over (on any thread);
// the null services finish every job at once and find no recipe.

#include <boost/function.hpp>

#include <cstdint>

namespace Tag {
namespace CS {

class HandshakeServicesAbs {
 public:
  virtual ~HandshakeServicesAbs() = default;
  // Changes to the screen unless it is shown; the completion comes in
  // every case.
  virtual void ChangeScreen(std::uint16_t screenId, const boost::function<void()>& completion) = 0;
  // Reads the entry of the recipe with that number into its tags and
  // writes them, as a request of the control/status exchange; false when
  // no recipe has the number. The completion comes only when the entry
  // was read and written.
  virtual bool LoadRecipe(std::uint16_t recipeNumber, std::uint16_t entry,
                          const boost::function<void()>& completion) = 0;
  // Runs the special function as one called by the PLC; the completion
  // comes once, after it ran or when the function finishes later.
  virtual void ExecuteSpecialFunction(std::uint16_t id, std::uint16_t parameter1, std::uint16_t parameter2, bool flag,
                                      const boost::function<void()>& completion) = 0;
  // Recounts the alarms after the bit tags were read again.
  virtual void RefreshAlarms() = 0;
  virtual void SetTouchLocked(bool locked) = 0;
};

class HandshakeServicesNull : public HandshakeServicesAbs {
 public:
  void ChangeScreen(std::uint16_t, const boost::function<void()>& completion) override { completion(); }
  bool LoadRecipe(std::uint16_t, std::uint16_t, const boost::function<void()>&) override { return false; }
  void ExecuteSpecialFunction(std::uint16_t, std::uint16_t, std::uint16_t, bool,
                              const boost::function<void()>& completion) override {
    completion();
  }
  void RefreshAlarms() override {}
  void SetTouchLocked(bool) override {}
};

}  // namespace CS
}  // namespace Tag
