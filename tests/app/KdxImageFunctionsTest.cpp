// kdx on a private display with real clicks and keys: the image control's
// functions. A key that names an image file makes the image control of the
// item index it names show that file; a key that names a folder opens the
// file selection list (a keyboard screen whose input field lists the
// folder's pictures), and the file tapped there and taken with Return is
// the one the control shows. A key naming an item index without an image
// control says so and changes nothing.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/ImageFiles.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using AppTest::Box;
using AppTest::Near;
using AppTest::Share;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kYellow = 0xFFFF00, kGreen = 0x00C000, kGrey = 0x808080;
// The keys on the left, the image on the right, clear of the band in the
// middle of the screen where system messages may show.
const Box kShowRed{20, 20, 200, 80}, kChoose{20, 100, 200, 160}, kNoControl{20, 300, 200, 360};
const Box kImage{420, 280, 720, 440};
const uint32_t kImageIndex = 7, kNotAnImage = 99;
const uint16_t kLoadFile = 0x1500, kChooseFile = 0x1502, kFileSelection = 0xFE5B;
const uint32_t kRedPathText = 100, kFolderText = 101, kBluePathText = 102;
// The file selection list: a green keyboard screen of 300 x 220 whose input
// field leaves a green margin on every side.
const int kListWidth = 300, kListHeight = 220;
const Box kFieldInList{10, 10, 290, 210};

// The open list (empty when none shows).
Box GreenArea(const Picture& p) { return AppTest::ColourArea(p, kGreen); }
using AppTest::IsEmpty;

class KdxImageFunctions : public AppTest::KdxOnDisplay {
 protected:
  KdxImageFunctions() : AppTest::KdxOnDisplay("KdxImageFunctions") {}

  void WriteProject() override {
    // The folder holds a red and a blue picture and a file that is no
    // picture; the list shows the pictures by name.
    folder = work + "/pictures/";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Fixtures::WriteBytes(folder + "1-red.png", Fixtures::PngImage(60, 40, Fixtures::Plain(kRed))));
    ASSERT_TRUE(Fixtures::WriteBytes(folder + "2-blue.png", Fixtures::PngImage(60, 40, Fixtures::Plain(kBlue))));
    ASSERT_TRUE(Fixtures::WriteBytes(folder + "notes.txt", Fixtures::Bytes{'n', 'o', '\n'}));

    Fixtures::ProjectWriter writer = plc.Project("imagefunctions", {});
    // The file lists ascending by name (the two file-selection options).
    writer.SetHeaderByte(150, 0x0C);
    writer.AddHeaderText(kRedPathText, folder + "1-red.png");
    writer.AddHeaderText(kBluePathText, folder + "2-blue.png");
    writer.AddHeaderText(kFolderText, folder);
    for (uint16_t key : {kLoadFile, kChooseFile}) writer.AddIdByte(key, 0x01);

    Fixtures::ScreenSpec start;
    start.kind = 5;
    start.name = "Start";
    // Byte 2 set: the first parameter is the item index itself; byte 3
    // clear: the second is a project text.
    start.items.push_back(AppTest::ItemAt(2000, 1, kShowRed,
                                          Fixtures::KeyButtonRecord(kLoadFile, 1, 0, kImageIndex, kRedPathText, 1),
                                          {AppTest::BackgroundStyle(kGrey)}));
    start.items.push_back(AppTest::ItemAt(2000, 2, kChoose,
                                          Fixtures::KeyButtonRecord(kChooseFile, 1, 0, kImageIndex, kFolderText, 1),
                                          {AppTest::BackgroundStyle(kGrey)}));
    start.items.push_back(AppTest::ItemAt(2000, 3, kNoControl,
                                          Fixtures::KeyButtonRecord(kLoadFile, 1, 0, kNotAnImage, kBluePathText, 1),
                                          {AppTest::BackgroundStyle(kGrey)}));
    // An operable image without a project picture: yellow until a file
    // is loaded, which then fills it (stretched, centred).
    Fixtures::FrameStyleRecord picture;
    picture.b = 1;
    picture.c = 0x05;
    picture.firstColor = 0xFF000000u | kYellow;
    picture.secondColor = 0xFF000000u | kYellow;
    Fixtures::ItemSpec image = AppTest::ItemAt(8, kImageIndex, kImage, Fixtures::ImageRecord(true, picture), 3, {});
    image.frameKind = 0;
    start.items.push_back(image);

    // The file selection list: kind 17 (a text); its input field lists
    // the files on white.
    Fixtures::ScreenSpec list = AppTest::FilledScreen("Files", 17, kListWidth, kListHeight, kGreen);
    list.items[0].touch = 0;
    struct Fixtures::TextStyleRecord rows;
    rows.fontSize = 20;
    const auto rowBytes = rows.Bytes();
    list.items.push_back(AppTest::InputFieldItem(2, kFieldInList, Fixtures::Bytes(rowBytes.begin(), rowBytes.end())));

    writer.AddScreenFile(1, "Start_1.kvs", Fixtures::BuildScreenFile(start), 0, 0);
    writer.AddScreenFile(kFileSelection, "Files_65115.kvs", Fixtures::BuildScreenFile(list), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  bool ImageShows(const std::string& name, uint32_t colour, int timeoutMs = 20000) const {
    return Watch(name, timeoutMs, [&](const Picture& p) { return Share(p, kImage, colour, 4) > 0.95; });
  }
  // The list once it shows.
  bool OpenList(Box& list) { return OpenPopup(kChoose, kGreen, kListWidth, kListHeight, list); }
  static Box In(const Box& list, const Box& part) { return AppTest::Inside(list, part); }
  // Waits until the field shows that many rows of text, given in `rows`.
  bool ShowsRows(const std::string& name, const Box& field, std::size_t count, std::vector<Box>& rows) const {
    return Watch(name, 20000, [&](const Picture& p) {
      rows = AppTest::InkRows(p, field);
      return rows.size() == count;
    });
  }

  std::string folder;
};

}  // namespace

TEST_F(KdxImageFunctions, AKeyShowsTheFileItNamesAndOneWithoutImageControlChangesNothing) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(ImageShows("before", kYellow)) << Log();

  Click(kShowRed);
  ASSERT_TRUE(ImageShows("red", kRed)) << Log();

  // Item 99 is no image control: the error names it, the image keeps the
  // red picture and kdx goes on.
  Click(kNoControl);
  EXPECT_TRUE(Logged("<29> Image Control not found! (99)")) << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(ImageShows("still-red", kRed, 2000)) << Log();
  EXPECT_TRUE(process->IsRunning()) << process->Stderr() << Log();
  Click(kShowRed);
  EXPECT_TRUE(ImageShows("red-again", kRed)) << Log();
  EXPECT_TRUE(process->IsRunning()) << process->Stderr() << Log();
}

TEST_F(KdxImageFunctions, TheFileChosenFromTheFolderListIsShown) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(ImageShows("before", kYellow)) << Log();

  Box list;
  ASSERT_TRUE(OpenList(list)) << Log();
  // It opens next to the key that asked: to its right, level with it.
  EXPECT_NEAR(kChoose.right, list.left, 4);
  EXPECT_NEAR(kChoose.top, list.top, 4);
  const Box field = In(list, kFieldInList);
  // The two pictures show as two rows of text, the red one first; the
  // text file is not listed.
  std::vector<Box> lines;
  ASSERT_TRUE(ShowsRows("names", field, 2, lines)) << Log();

  // A tap on the second row chooses the blue picture; Return takes it,
  // closes the list and the image shows it.
  ClickAt(field.left + 40, (lines[1].top + lines[1].bottom) / 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Type("Return");
  EXPECT_TRUE(Watch("closed", 20000, [](const Picture& p) { return IsEmpty(GreenArea(p)); })) << Log();
  EXPECT_TRUE(ImageShows("blue", kBlue)) << Log();

  // Chosen again, the first row: the red picture replaces the blue one.
  ASSERT_TRUE(OpenList(list)) << Log();
  const Box again = In(list, kFieldInList);
  ASSERT_TRUE(ShowsRows("names-again", again, 2, lines)) << Log();
  ClickAt(again.left + 40, (lines[0].top + lines[0].bottom) / 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Type("Return");
  EXPECT_TRUE(ImageShows("red", kRed)) << Log();
}
