#include "platform/wince/DeviceDir.h"

#include "tests/platform/wince/FileTestDir.h"

namespace {

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class DeviceDirTest : public FileTestDir {};

TEST_F(DeviceDirTest, TakesTheVariableAndCreatesTheFolder) {
  std::string dir = m_root + "/a/b/device";
  ::setenv("KAVENO_DEVICE_DIR", (dir + "//").c_str(), 1);
  EXPECT_EQ(wince::DeviceDir(), dir);
  EXPECT_TRUE(IsDir(dir));
  EXPECT_EQ(wince::DevicePath("/registry.xml"), dir + "/registry.xml");
  EXPECT_EQ(wince::DevicePath("nvram.bin"), dir + "/nvram.bin");
}

TEST_F(DeviceDirTest, FallsBackToTheUserDataFolder) {
  ::unsetenv("KAVENO_DEVICE_DIR");
  ::setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
  EXPECT_EQ(wince::DeviceDir(), m_root + "/data/kaveno/device");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", (m_root + "/home").c_str(), 1);
  EXPECT_EQ(wince::DeviceDir(), m_root + "/home/.local/share/kaveno/device");
  EXPECT_TRUE(IsDir(m_root + "/home/.local/share/kaveno/device"));
}

TEST_F(DeviceDirTest, FailsLoudlyWhenTheFolderCannotBeMade) {
  std::string file = m_root + "/plain";
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ::setenv("KAVENO_DEVICE_DIR", (file + "/device").c_str(), 1);
  EXPECT_THROW(wince::DeviceDir(), std::runtime_error);
  EXPECT_FALSE(wince::MakeDirectories(file + "/x"));
}

}  // namespace
