/*
 * Quits the running GUI instance, or does nothing when none exists.
 */
#include "platform/guikit/CGUIQuitCmd.h"

#include "platform/guikit/CGUI.h"

void CGUIQuitCmd::Do() {
  if (CGUI* gui = CGUI::Instance()) gui->Quit();
}
