// The web process's server object without a daemon: what it collects of a
// frame, how it treats the browser's stream and redraw messages, and its
// answers to image and font requests, and the browser's gestures.
#include "web/links/LinkConnection.h"
#include "web/links/WsMessage.h"
#include "web/visu/KavenoWebServerKVB.h"
#include "web/visu/WebRequests.h"

#include "device/GestureManager.h"
#include "platform/guikit/GUIMessages.h"
#include "platform/wince/Message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace WebInterface;

// The message only borrows the bytes, so they must outlive the call; a temporary vector does, as
// it is handled before Deliver returns. The link is never connected. The first four bytes hold the
// message type, low byte first.
void Deliver(KavenoWebServerKVB& web, const std::vector<std::uint8_t>& bytes) {
  LinkConnection link;
  WsMessage m(WsMessage::Borrow(), bytes.data(), std::uint32_t(bytes.size()), WsMessage::kBinary);
  web.OnMessage(m, link);
}

std::vector<std::uint32_t> Types(const KavenoWebServerKVB& web) {
  std::vector<std::uint32_t> t;
  for (const auto& o : web.Pending().Objects()) t.push_back(o->GetType());
  return t;
}

// Traced: the first line brings the clip (4) ahead of itself, the second line adds only a 5. Three
// SetFont calls leave two fonts (7), as the second repeats the first. The clip changed by then, so
// another 4 precedes the colour (8). The second colour adds no object, since nothing was drawn
// between the two.
TEST(WebProcess, ClipGoesFirstAndOnlyOnChangeFontsOnlyOnChange) {
  KavenoWebServerKVB web;
  // Values are 16.16 fixed point, hence the shifts; the clip object carries whole pixels. The
  // source lambda holds this array by reference, so a later write to it changes what the server
  // sees.
  std::int32_t clip[4] = {0, 0, 100 << 16, 50 << 16};
  web.SetClipSource([&](std::int32_t& a, std::int32_t& b, std::int32_t& c, std::int32_t& d) {
    a = clip[0], b = clip[1], c = clip[2], d = clip[3];
  });
  web.AddDrawingObject(std::unique_ptr<DrawObject>(new LineObject));
  web.AddDrawingObject(std::unique_ptr<DrawObject>(new LineObject));
  web.SetFont(3, false, true, 14);
  web.SetFont(3, false, true, 14);
  web.SetFont(3, true, true, 14);
  // Nothing is announced to the server here; it notices the new clip when the next object is
  // added.
  clip[2] = 200 << 16;
  web.AddDrawingObject(ColorObject::FromArgb(0xFF0000FF));
  web.AddDrawingObject(ColorObject::FromArgb(0xFF00FF00));
  EXPECT_EQ((std::vector<std::uint32_t>{4, 5, 5, 7, 7, 4, 8}), Types(web));
  // The cast is unchecked and holds only because the list above starts with type 4.
  const ClipRectObject& first = static_cast<const ClipRectObject&>(*web.Pending().Objects().front());
  EXPECT_EQ(100, first.width);
  EXPECT_EQ(50, first.height);
  // Without a ready link nothing goes out and the objects stay.
  web.Flush();
  EXPECT_EQ(7u, web.Pending().Count());
}

TEST(WebProcess, StreamStopAndResumeAndRedrawRequests) {
  KavenoWebServerKVB web;
  std::vector<std::int32_t> invalidated;
  // The callback gets two corners in 16.16 fixed point, not a corner and a size.
  web.SetScreen(800, 480, [&](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    invalidated = {a >> 16, b >> 16, c >> 16, d >> 16};
  });
  EXPECT_EQ(60u, web.GetFrameInterval());
  // Type 17 stops the stream and 18 resumes it. While stopped, frames are spaced 500 ms apart
  // instead of 60.
  Deliver(web, {17, 0, 0, 0});
  EXPECT_FALSE(web.IsStreaming());
  EXPECT_EQ(500u, web.GetFrameInterval());
  web.AddDrawingObject(std::unique_ptr<DrawObject>(new LineObject));
  // With the stream stopped, Flush drops the objects, so they do not pile up. This differs from a
  // streaming server without a link, which keeps them.
  web.Flush();
  EXPECT_TRUE(web.Pending().Empty());
  Deliver(web, {18, 0, 0, 0});
  EXPECT_TRUE(web.IsStreaming());
  EXPECT_EQ(60u, web.GetFrameInterval());
  // What was dropped in between is lost to the browser, so resuming invalidates the whole screen.
  EXPECT_EQ((std::vector<std::int32_t>{0, 0, 800, 480}), invalidated);

  web.SetFont(2, false, false, 12);
  web.AddDrawingObject(std::unique_ptr<DrawObject>(new LineObject));
  // Type 13 carries x, y, width and height as 16-bit values: 10, 20, 30, 40 become the corners
  // (10, 20) and (40, 60). The pending line and font are discarded, as the area is drawn anew.
  Deliver(web, {13, 0, 0, 0, 10, 0, 20, 0, 30, 0, 40, 0});
  EXPECT_TRUE(web.Pending().Empty());
  EXPECT_EQ((std::vector<std::int32_t>{10, 20, 40, 60}), invalidated);
  // The font is sent again after a redraw request.
  web.SetFont(2, false, false, 12);
  EXPECT_EQ((std::vector<std::uint32_t>{7}), Types(web));

  // Sixteen id bytes follow the type, so 0x47 is id byte 6. The process number is the single byte
  // 7 after them: read together with the following 1 it would be 263.
  Deliver(web, {25, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0x47, 8, 9, 10, 11, 12, 13, 14, 15, 16, 7, 1, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(7, web.GetProcessNumber());
  EXPECT_EQ(0x47, web.GetProcessId()[6]);
}

TEST(WebProcess, ImageAndFontAnswers) {
  WebRequests requests;
  // Id 5 has one byte, 6 is known but empty, and 7 is unknown.
  requests.SetImageBytes([](std::uint32_t id, std::vector<std::uint8_t>& bytes) {
    if (id == 5) bytes = {1};
    return id == 5 || id == 6;
  });
  // The names are filled in for every id, so the fallback for id 9 must come from the return value
  // and not from empty strings.
  requests.SetFontNames([](std::uint32_t id, std::string& file, std::string& face) {
    file = "DejaVuSans.TTF";
    face = "DejaVu Sans";
    return id == 2;
  });
  const std::unique_ptr<WsMessage> image = requests.AnswerImage(5);
  // Twelve bytes of header and one image byte make 13, but the message is 16 long, so its length
  // alone does not tell the image's size.
  ASSERT_EQ(16u, image->GetLength());
  EXPECT_EQ(1, image->GetData()[0]);
  EXPECT_EQ(1, image->GetData()[12]);
  // A known image without bytes is missing, like an unknown one.
  for (std::uint32_t id : {6u, 7u}) {
    const std::unique_ptr<WsMessage> missing = requests.AnswerImage(id);
    ASSERT_EQ(8u, missing->GetLength());
    EXPECT_EQ(21, missing->GetData()[0]);
  }
  const std::unique_ptr<WsMessage> font = requests.AnswerFont(2);
  // Both names are sent in lower case, back to back with no separator: 14 characters of file name
  // and 11 of face give 25.
  EXPECT_EQ("dejavusans.ttfdejavu sans", std::string(reinterpret_cast<const char*>(font->GetData()) + 12, 25));
  const std::unique_ptr<WsMessage> fallback = requests.AnswerFont(9);
  EXPECT_EQ("arial.ttfarial", std::string(reinterpret_cast<const char*>(fallback->GetData()) + 12, 14));
  std::vector<std::uint8_t> bytes;
  EXPECT_FALSE(WebRequests::ReadImageFile("/", bytes));
  EXPECT_FALSE(WebRequests::ReadImageFile("/nonexistent/image.png", bytes));
}

// A gesture target under every point, counting what reaches it.
struct Target : KPN::Touch::GestureTargetAbs {
  // The hit test returns this same pointer, which is how the manager matches the point to the
  // registered target.
  const void* GetGuiObject() const override { return this; }
  void BeginGesture() override { events.push_back("begin"); }
  void EndGesture() override { events.push_back("end"); }
  bool OnSwipe(int kind, std::int32_t distance) override {
    events.push_back("swipe " + std::to_string(kind) + " " + std::to_string(distance >> 16));
    return true;
  }
  std::vector<std::string> events;
};

// The manager is one instance for the whole process, so the state is reset before and after. The
// cases depend on their order: the record keeps the distance of 120 from the first case through
// the pans, and each later gesture ends its predecessor.
TEST(WebProcess, BrowserGesturesReachTheListenersAsThePanelsRecord) {
  using guikit::TouchGestureRecord;
  KPN::Touch::GestureManager& gestures = KPN::Touch::GestureManager::Instance();
  gestures.SetGestureActive(false, nullptr, nullptr);
  Target target;
  gestures.Register(&target);
  gestures.SetHitTest([&](std::int32_t, std::int32_t) -> const void* { return &target; },
                      [](const void* a, const void* b) { return a == b; });
  // Registering the same name again yields the same number, so this equals the message number that
  // the posting side uses.
  const UINT notify = guikit::RegisterWindowMessage("TouchGestureMessage");
  // For kind 1, value2 is the distance itself. For kind 2 the low 16 bits are the direction and
  // the high 16 a signed amount: 0xFFE20002 splits into direction 2 and 0xFFE2, which is -30. The
  // listener gets that as a positive 30 along direction 1.
  const struct {
    std::int32_t value1, value2;
    bool posted;
    std::int32_t distance, direction, amount;
    const char* swipe;
  } cases[] = {
      // Two fingers 120 pixels apart.
      {1, 120, true, 120, 0, 0, nullptr},
      // A pan of 30 pixels downwards: the content moves up.
      {2, std::int32_t(0xFFE20002u), true, 120, 2, -30, "swipe 1 30"},
      {2, (12 << 16) | 4, true, 120, 4, 12, "swipe 4 12"},
      // A kind the panel's touch layer does not make.
      {3, 5, false, 0, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    target.events.clear();
    EXPECT_EQ(c.posted, PostGesture(nullptr, 40, 50, c.value1, c.value2)) << c.value1;
    MSG m;
    // Removing the message keeps the queue empty for the next case, so a refused gesture shows as
    // no message at all.
    const bool posted = PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE) != 0;
    ASSERT_EQ(c.posted, posted) << c.value1;
    if (!posted) continue;
    EXPECT_EQ(notify, m.message);
    const auto* record = reinterpret_cast<const TouchGestureRecord*>(m.lParam);
    // The message points at the manager's own record, not at a copy, so it must be read before the
    // next gesture overwrites it.
    ASSERT_EQ(&gestures.m_gesture, record);
    EXPECT_EQ(c.value1, record->kind);
    EXPECT_EQ(40, record->x);
    EXPECT_EQ(50, record->y);
    EXPECT_EQ(c.distance, record->distance);
    EXPECT_EQ(c.direction, record->direction);
    EXPECT_EQ(c.amount, record->amount);
    // Each gesture ends the one before it and starts at its point.
    std::vector<std::string> expected = {"begin"};
    // Only the first case has no earlier gesture to end.
    if (c.value1 != 1) expected.insert(expected.begin(), "end");
    if (c.swipe) expected.push_back(c.swipe);
    EXPECT_EQ(expected, target.events) << c.value1;
  }
  gestures.SetGestureActive(false, nullptr, nullptr);
  // The target and the lambda that captures it are local, so both must leave the manager before
  // this function returns.
  gestures.Unregister(&target);
  gestures.SetHitTest(KPN::Touch::GestureManager::HitTest(), KPN::Touch::GestureManager::Contains());
}

}  // namespace
