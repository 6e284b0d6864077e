// The application state kept in a file ("AppState" in the data path).
#pragma once

#include "project/config/AppState.h"

class AppStateFile : public AppState {
 public:
  AppStateFile();
  // Writes the state, deferred or not: nothing may be lost at shutdown.
  ~AppStateFile() override;

 protected:
  // Writes a temporary file beside the state file and renames it over the
  // old one, so that a crash in the middle of a write loses nothing.
  bool Write() override;
  bool Read(std::ostream& out) override;
  std::future<bool> WriteInBackground() override;
};
