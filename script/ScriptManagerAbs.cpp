/*
 * Keeps one process-wide manager pointer, not owned, and falls back to a null manager built on
 * first use, so Installed() needs no check.
 */
#include "script/ScriptManagerAbs.h"

namespace {

ScriptManagerNull& NullManager() {
  static ScriptManagerNull manager;
  return manager;
}

ScriptManagerAbs* g_installed = nullptr;

}  // namespace

ScriptManagerAbs& ScriptManagerAbs::Installed() { return g_installed ? *g_installed : NullManager(); }

void ScriptManagerAbs::Install(ScriptManagerAbs* manager) { g_installed = manager; }

bool ScriptManagerAbs::HasInstalled() { return g_installed != nullptr; }
