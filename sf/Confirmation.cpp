/*
 * Puts a question between a function and its effect. On the first pass Ask stores the call, posts
 * the question and returns true, which tells the function not to go on. An answer button then
 * stores its answer and runs the stored function again; this time Ask closes the popup and returns
 * true only for cancel. The pending record carries the state between the two passes, with answer 0
 * meaning none yet.
 */
#include "sf/Confirmation.h"
#include "render/FunctionIds.h"

#include "render/RunnerGUIImpl.h"
#include "script/ScriptManagerAbs.h"
#include "sf/Functors.h"
#include "utility/WorkQueue.h"

#include <mutex>

namespace SF {

namespace {

std::mutex closerLock;
PopupCloser closer;

// The answer functions: store the answer and run the waiting function again.
bool Answer(std::int32_t answer, std::uint16_t id, const Param& first, SpecialFunctions* table,
            ScriptManagerAbs* scripts) {
  if (!table) return false;
  PendingConfirmation& pending = table->GetPendingConfirmation();
  pending.answer = answer;
  // Copies, because the function run below can reach Ask, which may overwrite the pending record.
  const Param waitingFirst = pending.first, waitingSecond = pending.second;
  // The second run gets no button and the value -1, whatever the first call had.
  const bool ran = table->Execute(pending.id, waitingFirst, waitingSecond, nullptr, Caller::Screen, -1);
  // The second set of answer buttons also runs a script of their own.
  if (ran && id >= Ids::AnswerYesScript && id <= Ids::AnswerCancelScript && scripts)
    scripts->RunEventScript(static_cast<std::uint16_t>(first.GetNumber()), false);
  return true;
}

}  // namespace

void SetPopupCloser(const PopupCloser& c) {
  std::lock_guard<std::mutex> guard(closerLock);
  closer = c;
}

void ClosePopup(std::uint16_t key, std::uint16_t script) {
  PopupCloser c;
  {
    std::lock_guard<std::mutex> guard(closerLock);
    // Copied under the lock and called outside it, so a closer that itself calls SetPopupCloser or
    // ClosePopup does not block on the mutex.
    c = closer;
  }
  if (c) c(key, script);
}

bool ConfirmationHelper::Ask(std::uint16_t question, std::uint16_t function, ButtonBase* button, const Param& first,
                             const Param& second) const {
  if (question == NoQuestion || !pending) return false;
  if (pending->answer == 0) {
    pending->id = function;
    pending->first = first;
    pending->second = second;
    KPN::Utility::WorkQueue::Instance().Post([question, button] {
      RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
      if (SpecialFunctionsAbs* table = runner ? runner->GetSpecialFunctions() : nullptr)
        table->Execute(question, Param(), Param(), button, Caller::Screen, -1);
    });
    return true;
  }
  const bool cancelled = pending->answer == 2;
  ClosePopup(function, 0xFFFF);
  // Without this reset the next call would take the old answer as its own and skip the question.
  pending->answer = 0;
  return cancelled;
}

bool AnswerYes::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                           Completion&) const {
  return Answer(1, id, first, table, scripts);
}

bool AnswerOK::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                          Completion&) const {
  return Answer(1, id, first, table, scripts);
}

bool AnswerCancel::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                              Completion&) const {
  return Answer(2, id, first, table, scripts);
}

}  // namespace SF
