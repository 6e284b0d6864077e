// Registers the kit's default font and images from the built-in resource
// package while it lives, and frees them again.
#pragma once

class DefaultGuiResources {
 public:
  DefaultGuiResources();
  ~DefaultGuiResources();
  DefaultGuiResources(const DefaultGuiResources&) = delete;
  DefaultGuiResources& operator=(const DefaultGuiResources&) = delete;
};
