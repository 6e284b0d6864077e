// The termination requests the system sends a program (SIGTERM, SIGINT),
// handed to one watcher thread that calls the program back in order, in
// place of ending it where the signal lands.
#pragma once

namespace wince {

// Blocks the requests on the calling thread (and every thread it starts
// after) and starts the watcher, which calls onRequest once per request.
// Libraries start threads of their own before main (the web engine does),
// which the mask does not reach: a handler catches a request on whatever
// thread it lands and hands it to the watcher through a pipe. Called once,
// first thing in main.
void WatchTerminationRequests(void (*onRequest)());

}  // namespace wince
