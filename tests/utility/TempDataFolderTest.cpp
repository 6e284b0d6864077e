/*
 * Compares the simulator's fixed folder and the folder per process with the temporary folder,
 * brought to forward slashes and one closing slash.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "utility/TempDataFolder.h"
#include "utility/FileFunctions.h"
#include "utility/StringFunctions.h"

TEST(TempDataFolder, NamesBothFoldersUnderTheTemporaryFolder) {
  // The system's folder may be a device path with backslashes.
  std::string temp = KPN::Utility::ReplaceAll(KPN::Utility::GetTempDirectory(), "\\", "/");
  if (!temp.empty() && temp.back() != '/') temp += '/';
  KPN::Utility::TempDataFolder simulator(false);
  KPN::Utility::TempDataFolder perProcess(true);
  EXPECT_EQ(simulator.path, temp + "KDX_SIMULATOR_DATA/");
  EXPECT_FALSE(simulator.temporary);
  // The process id in the name keeps the folders of processes running side by side apart.
  EXPECT_EQ(perProcess.path, temp + "KDX_TEMP_" + std::to_string(getpid()) + "/");
  EXPECT_TRUE(perProcess.temporary);
  EXPECT_EQ(simulator.path.find('\\'), std::string::npos);
}
