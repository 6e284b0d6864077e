// The runtime's header step: which bytes of the project header become which
// settings of the facade.
#include "app/project/Project.h"
#include "project/load/ProjectLoad.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

void Put(uint8_t* header, std::size_t offset, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) header[offset + i] = uint8_t(value >> (8 * i));
}

TEST(HeaderSettingsTest, DisplaySizeAndUserLogSettingsReachTheFacade) {
  int mode = 0;
  Project project(false, false, false, false, &mode);
  uint8_t header[656] = {};
  Put(header, 72, 1280, 2);
  Put(header, 74, 800, 2);
  Put(header, 453, 0x06, 1);  // not configured; new file per day; system messages
  Put(header, 454, 1000, 2);
  Put(header, 456, 31, 2);
  Put(header, 458, 0xFFFF, 2);
  Put(header, 460, 0x01020304, 4);
  KPN::DeSer::HandHeaderValues(header, project);
  EXPECT_EQ(1280u, project.GetDisplayWidth());
  EXPECT_EQ(800u, project.GetDisplayHeight());
  EXPECT_EQ(1280, project.GetTouchSetting(0));
  EXPECT_EQ(800, project.GetTouchSetting(1));
  EXPECT_EQ(0, project.GetUserLogFlag1());
  EXPECT_EQ(1, project.GetUserLogFlag2());
  EXPECT_EQ(1, project.GetUserLogFlag3());
  EXPECT_EQ(1000, project.GetUserLogValue1());
  EXPECT_EQ(31, project.GetUserLogValue2());
  EXPECT_EQ(0xFFFFu, project.GetUserLogValue3());
  EXPECT_EQ(0x01020304u, project.GetUserLogValue4());

  // Bit 0 alone switches the log on; the other bits of the byte are not its.
  Put(header, 453, 0xF9, 1);
  KPN::DeSer::HandHeaderValues(header, project);
  EXPECT_EQ(1, project.GetUserLogFlag1());
  EXPECT_EQ(0, project.GetUserLogFlag2());
  EXPECT_EQ(0, project.GetUserLogFlag3());
}

}  // namespace
