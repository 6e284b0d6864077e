// The PLC's screen-change request as the screen manager carries it out: on
// the GUI thread, through the work queue; a request for the screen shown
// changes nothing; the screen left is kept in the screen history (taken back
// when the change fails); the completion runs once in every case.
#pragma once

#include <functional>

#include "screen/ScreenChangerAbs.h"

class ScreenChanger : public ScreenChangerAbs {
 public:
  // exists: whether the project has a screen of that id; a request for one
  // it has not becomes a request for "no screen", which the manager reports.
  explicit ScreenChanger(std::function<bool(std::uint16_t)> exists) : m_exists(std::move(exists)) {}
  void ChangeScreen(std::uint16_t screenId, const boost::function<void()>& completion) override;

  // The change itself, on the GUI thread.
  static void Change(std::uint16_t screenId, const std::function<bool(std::uint16_t)>& exists);

 private:
  std::function<bool(std::uint16_t)> m_exists;
};
