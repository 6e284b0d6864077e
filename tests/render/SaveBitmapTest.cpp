/*
 * Saves small pixel buffers as bitmap files and checks the bytes on disk, the returned result and
 * the messages logged. The fixture gives each test a fresh temporary folder and collects log
 * messages through a sink, so a test can tell both what was written and what was reported. Input
 * buffers hold four bytes per pixel whatever the output depth. Pixel data is expected from byte 66
 * on, after the headers and three colour masks.
 */
#include "render/RenderLog.h"
#include "render/SaveBitmap.h"
#include "utility/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using KPN::Utility::U32At;

std::vector<uint8_t> ReadAll(const std::string& path) {
  // A file that cannot be opened gives an empty vector, which the size checks in the tests then
  // catch.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class SaveBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/kaveno-bmp-XXXXXX";
    m_dir = mkdtemp(tmpl);
    Rnd::RenderLog::SetMessageSink([this](int number, const std::string& text, int) {
      m_messages.push_back({number, text});
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is removed before the fixture is destroyed.
    Rnd::RenderLog::SetMessageSink(nullptr);
    std::system(("rm -rf '" + m_dir + "'").c_str());
  }
  std::string m_dir;
  std::vector<std::pair<int, std::string>> m_messages;
};

}  // namespace

TEST_F(SaveBitmapTest, HeaderBytesOfTheWrittenFiles) {
  std::vector<uint8_t> px(3 * 2 * 4, 0);
  const std::string path = m_dir + "/h.bmp";
  ASSERT_TRUE(KPN::Utility::SaveBitmap(3, 2, 24, px.data(), path, false));
  const auto h = ReadAll(path);
  // A row of 3 pixels takes 9 bytes, padded to 12; two rows make 24, and 66 + 24 = 90.
  ASSERT_EQ(90u, h.size());
  EXPECT_EQ('B', h[0]);
  EXPECT_EQ('M', h[1]);
  EXPECT_EQ(90u, U32At(h.data(), 2));
  EXPECT_EQ(0u, U32At(h.data(), 6));
  EXPECT_EQ(66u, U32At(h.data(), 10));
  EXPECT_EQ(40u, U32At(h.data(), 14));
  EXPECT_EQ(3u, U32At(h.data(), 18));
  EXPECT_EQ(2u, U32At(h.data(), 22));
  EXPECT_EQ(1, h[26]);
  EXPECT_EQ(24, h[28]);
  EXPECT_EQ(0u, U32At(h.data(), 30));
  EXPECT_EQ(24u, U32At(h.data(), 34));
  EXPECT_EQ(2835u, U32At(h.data(), 38));
  EXPECT_EQ(2835u, U32At(h.data(), 42));
  EXPECT_EQ(0u, U32At(h.data(), 46));
  // The red mask is present at 24 bits too, which keeps the pixel offset at 66 for both depths.
  EXPECT_EQ(0x00FF0000u, U32At(h.data(), 54));

  ASSERT_TRUE(KPN::Utility::SaveBitmap(3, 2, 32, px.data(), path, false));
  const auto h32 = ReadAll(path);
  // Unpadded 32-bit rows are 3 * 4 = 12 bytes, so the image size equals that of the padded 24-bit
  // file.
  EXPECT_EQ(24u, U32At(h32.data(), 34));
  EXPECT_EQ(3u, U32At(h32.data(), 30));
  EXPECT_EQ(0x00FF0000u, U32At(h32.data(), 54));
  EXPECT_EQ(0x0000FF00u, U32At(h32.data(), 58));
  EXPECT_EQ(0x000000FFu, U32At(h32.data(), 62));
}

TEST_F(SaveBitmapTest, TwentyFourBitRowsArePaddedAndKeepTheirOrder) {
  std::vector<uint8_t> px(3 * 2 * 4);
  // Counting from 1 leaves no zero in the input, so zeros in the output can only be padding.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i + 1);
  const std::string path = m_dir + "/a.bmp";
  ASSERT_TRUE(KPN::Utility::SaveBitmap(3, 2, 24, px.data(), path, false));
  const auto f = ReadAll(path);
  ASSERT_EQ(90u, f.size());
  // First row: pixels 0..2, first three bytes each, then 3 zero bytes.
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 5, 6, 7, 9, 10, 11, 0, 0, 0}),
            std::vector<uint8_t>(f.begin() + 66, f.begin() + 78));
  EXPECT_EQ(13, f[78]);
  // Reversed rows start with the last input row.
  ASSERT_TRUE(KPN::Utility::SaveBitmap(3, 2, 24, px.data(), path, true));
  EXPECT_EQ(13, ReadAll(path)[66]);
}

TEST_F(SaveBitmapTest, ThirtyTwoBitRowsAreWrittenWhole) {
  std::vector<uint8_t> px(2 * 2 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i);
  const std::string path = m_dir + "/b.bmp";
  ASSERT_TRUE(KPN::Utility::SaveBitmap(2, 2, 32, px.data(), path, true));
  const auto f = ReadAll(path);
  ASSERT_EQ(66u + 16u, f.size());
  // Each row is 8 bytes, so the second input row starts with value 8 and the first one follows at
  // 66 + 8 = 74.
  EXPECT_EQ(8, f[66]);  // second input row first
  EXPECT_EQ(0, f[74]);
}

TEST_F(SaveBitmapTest, UnsupportedDepthWritesNothing) {
  std::vector<uint8_t> px(16);
  const std::string path = m_dir + "/c.bmp";
  EXPECT_FALSE(KPN::Utility::SaveBitmap(2, 2, 16, px.data(), path, false));
  EXPECT_NE(0, access(path.c_str(), F_OK));
  ASSERT_EQ(1u, m_messages.size());
  EXPECT_EQ("Save Bitmap (BMP) is supported for 24bpp or 32bpp only !", m_messages[0].second);
}

TEST_F(SaveBitmapTest, DirectoryOrMissingFolderIsACannotWriteFile) {
  std::vector<uint8_t> px(16);
  EXPECT_FALSE(KPN::Utility::SaveBitmap(2, 2, 24, px.data(), m_dir, false));
  EXPECT_FALSE(KPN::Utility::SaveBitmap(2, 2, 24, px.data(), m_dir + "/missing/x.bmp", false));
  ASSERT_EQ(2u, m_messages.size());
  EXPECT_EQ(Rnd::MsgCannotWriteFile, m_messages[0].first);
  EXPECT_EQ(m_dir, m_messages[0].second);
}

TEST_F(SaveBitmapTest, APictureSavedAgainReplacesTheOldOneWhole) {
  // The old picture's bytes are never written over: a save killed half
  // way leaves it as it was. A reader that has it open still reads it
  // whole after the new one took its name, and the name keeps its mode.
  std::vector<uint8_t> first(3 * 2 * 4, 0x11), second(3 * 2 * 4, 0x22);
  const std::string path = m_dir + "/again.bmp";
  ASSERT_TRUE(KPN::Utility::SaveBitmap(3, 2, 24, first.data(), path, false));
  // A mode that a newly created file would not usually get, so keeping it shows up in the check
  // below.
  ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
  const std::vector<uint8_t> old = ReadAll(path);
  // The descriptor stays bound to the old file even when the name moves to another one.
  const int reader = ::open(path.c_str(), O_RDONLY);
  ASSERT_LE(0, reader);
  ASSERT_TRUE(KPN::Utility::SaveBitmap(3, 2, 24, second.data(), path, false));
  // One spare byte makes a file that has grown differ from the old content.
  std::vector<uint8_t> held(old.size() + 1);
  const ssize_t got = ::pread(reader, held.data(), held.size(), 0);
  ::close(reader);
  // A failed read becomes an empty vector and fails the comparison, instead of turning -1 into a
  // huge size.
  held.resize(got < 0 ? 0 : static_cast<size_t>(got));
  EXPECT_EQ(old, held);
  EXPECT_EQ(0x22, ReadAll(path)[66]);
  struct stat info;
  ASSERT_EQ(0, ::stat(path.c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 0777u);
  EXPECT_TRUE(m_messages.empty());
}
