// Where the media functions find the process's media environment (the
// project's folders and texts, as the media controls see them); the
// composition root installs the one the controls of this process use.
#pragma once

class ProjectAbs;

namespace KPN {
namespace Controls {
class MediaEnvironmentAbs;
}
}  // namespace KPN

namespace SF {

class MediaEnvironmentSourceAbs {
 public:
  virtual ~MediaEnvironmentSourceAbs() = default;
  virtual KPN::Controls::MediaEnvironmentAbs& MediaEnvironmentOf(ProjectAbs* project) = 0;
};

// The source stays the caller's; null takes it back. Until one is
// installed the functions use the paths as they are given.
void InstallMediaEnvironmentSource(MediaEnvironmentSourceAbs* source);

}  // namespace SF
