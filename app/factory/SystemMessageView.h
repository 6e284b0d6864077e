// The runtime's own windows of a process with a GUI runner. Binds the view
// model to the project (settings, tags, alarm list, user log, fonts,
// shutdown) and puts the runner's message observers in place of the start-up
// ones.
#pragma once

class ProjectAbs;
class RunnerGUIImpl;

namespace Factory {

// Once the runner exists: native child windows over the runner's window,
// the view model on the runner.
void InstallRuntimeWindows(ProjectAbs& project, RunnerGUIImpl& runner);
// Once the runtime's GUI is up: the view takes the messages over from the
// start-up observers (the test tool keeps its boot error log instead).
void RouteSystemMessagesToView();
// Before the runner goes.
void RemoveRuntimeWindows();

}  // namespace Factory
