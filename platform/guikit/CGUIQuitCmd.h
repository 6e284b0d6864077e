// The command that ends the kit's main loop.
#pragma once

#include "platform/guikit/CGUICommand.h"

class CGUIQuitCmd : public CGUICommand {
 public:
  void Do() override;
};
