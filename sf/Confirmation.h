// The confirmation protocol of the functions that ask the operator before
// they act: the question popup is opened by its own function, the answer
// buttons store the answer and run the waiting function again, which then
// goes ahead or stops.
#pragma once

#include "sf/SpecialFunctions.h"

#include <boost/function.hpp>

#include <cstdint>

class ScreenManagerAbs;

namespace SF {

// Asks nothing.
const std::uint16_t NoQuestion = 0xFFFF;

// What closes the top popup with a key id and a script index (0xFFFF: no
// script), on the GUI thread at its next pass; set by the keyboards.
typedef boost::function<void(std::uint16_t key, std::uint16_t script)> PopupCloser;
void SetPopupCloser(const PopupCloser& closer);
// Queues the close; nothing happens while no closer is set.
void ClosePopup(std::uint16_t key, std::uint16_t script);

// The confirming function's part: the screen manager and the table's pending record.
struct ConfirmationHelper {
  ScreenManagerAbs* screens;
  PendingConfirmation* pending;

  // True when the caller must stop: the question was asked (the function
  // runs again with the answer), or the operator cancelled. The question
  // is the function under the id question, run on the GUI thread later.
  bool Ask(std::uint16_t question, std::uint16_t function, ButtonBase* button, const Param& first,
           const Param& second) const;
};

}  // namespace SF
