// The factory's side of the media controls: where the webcams of the
// process keep their frame files.
#include "app/factory/ValueControlMakers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Sets an environment variable for one scope (unset when value is null).
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    if (m_had) m_old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (m_had)
      ::setenv(m_name, m_old.c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  bool m_had = false;
  std::string m_old;
};

}  // namespace

// The temporary folder of the process is a device path ("\Temp\...") unless
// TMPDIR names one: the frame files go where the file layer maps it, below
// the device root, and never into a folder at the file system's root.
TEST(WebcamFrameFolderTest, IsTheProcesssMappedTemporaryFolder) {
  char made[] = "/tmp/kaveno-webcam-XXXXXX";
  ASSERT_NE(nullptr, ::mkdtemp(made));
  const std::string dir = made, root = dir + "/root", tmp = dir + "/tmp";
  ASSERT_EQ(0, ::mkdir(tmp.c_str(), 0700));
  ScopedVariable deviceRoot("KAVENO_DEVICE_ROOT", root.c_str());
  struct Case {
    const char* tmpdir;
    std::string expectedStart;
  } cases[] = {{nullptr, root + "/Temp/KDX_TEMP_"}, {tmp.c_str(), tmp + "/KDX_TEMP_"}};
  for (const Case& c : cases) {
    ScopedVariable tmpdir("TMPDIR", c.tmpdir);
    const std::string folder = Factory::WebcamFrameFolder();
    EXPECT_EQ(0u, folder.find(c.expectedStart)) << folder;
    ASSERT_GE(folder.size(), 8u);
    EXPECT_EQ("/webcam/", folder.substr(folder.size() - 8)) << folder;
  }
  (void)std::system(("rm -rf '" + dir + "'").c_str());
}
