// Holds the wake-ups that a thread gives other threads while it hands them a
// batch of work (the values of one read of the PLC) until the batch is
// complete: the woken thread then finds the whole batch, not its first part,
// and does not take the CPU from the thread that is still handing it over.
#pragma once

namespace WakeBatch {

// Opens a batch on the calling thread; batches nest. When the outermost one
// closes, the wake-ups held meanwhile are given, each once, in the order in
// which they were first held.
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

typedef void (*WakeFunction)(void* target);

// Inside a batch of the calling thread: keeps wake(target) for the batch's
// end (once, however often it is asked for) and answers true. Outside one:
// false, and the caller wakes at once.
bool Hold(WakeFunction wake, void* target);

// Whether a batch is open on the calling thread.
bool IsOpen();

}  // namespace WakeBatch
