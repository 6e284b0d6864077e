// The multi-line edit of many lines (the test tool's result list of a large
// run): every line lands where its number puts it, also far beyond 32767
// pixels, so none is drawn over the lines in view.
#include "GuiKitFixture.h"

#include "platform/guikit/CFntWrap.h"
#include "platform/guikit/CGUIMultiLineEdit.h"

#include <string>
#include <vector>

namespace {

// Lines of 32 pixels; every drawn line is recorded with its place.
class RecordingFonts : public CFntWrap {
public:
    eC_Value GetLineHeight() override { return eC_FromInt(32); }
    eC_Value GetTextWidth(const eC_String& text) override { return eC_FromInt(int(text.ToUTF8().size())); }
    void Text(const eC_Value&, const eC_Value& y, const eC_String& text, GUIColor_t) override {
        drawn.push_back({eC_ToInt(y), text.ToUTF8()});
    }
    struct Line {
        int y;
        std::string text;
    };
    std::vector<Line> drawn;
};

class MultiLineEdit : public GuiKitFixture {};

TEST_F(MultiLineEdit, ThousandsOfLinesDrawOnlyTheLinesInViewAtTheirPlaces) {
    RecordingFonts fonts;
    const int count = 20000, top = 10, height = 200;
    std::string text;
    for (int i = 0; i < count; ++i) text += "line" + std::to_string(i) + "\n";
    text += "last";
    CGUIMultiLineEdit list(gui.get(), Px(10), Px(top), Px(300), Px(height), text);
    list.SetEditable(false);
    struct Case {
        const char* where;
        bool atEnd;
    } cases[] = {{"top", false}, {"end", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        if (c.atEnd) list.ScrollToEnd();
        fonts.drawn.clear();
        list.DoDraw();
        ASSERT_FALSE(fonts.drawn.empty());
        // Consecutive lines, 32 pixels apart, all within the list's area.
        for (std::size_t k = 0; k < fonts.drawn.size(); ++k) {
            EXPECT_GE(fonts.drawn[k].y, top - 32) << fonts.drawn[k].text;
            EXPECT_LE(fonts.drawn[k].y, top + height) << fonts.drawn[k].text;
            if (k > 0) {
                EXPECT_EQ(fonts.drawn[k - 1].y + 32, fonts.drawn[k].y) << fonts.drawn[k].text;
            }
        }
        EXPECT_LE(fonts.drawn.size(), std::size_t(height / 32 + 2));
        if (c.atEnd) {
            EXPECT_EQ("last", fonts.drawn.back().text);
            // The last line stands at the bottom of the list, whole.
            EXPECT_LE(fonts.drawn.back().y + 32, top + height);
            EXPECT_GE(fonts.drawn.back().y + 32, top + height - 32);
        } else {
            EXPECT_EQ("line0", fonts.drawn.front().text);
        }
    }
}

}  // namespace
