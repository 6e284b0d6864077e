// libFuzzer target for font files as the kit's FreeType wrapper reads them:
// the input is taken as the bytes of a font file, loaded at two sizes and
// styles, then measured and drawn with a text of plain, accented and
// missing characters into a private, off-screen graphics wrapper. Every
// outcome but a crash, a leak or an undefined operation is fine.
#include "platform/guikit/CFntWrapFreeType.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/eC_String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CGfxWrap* target = new CGfxWrap(64, 32, false);
  CFntWrapFreeType fonts(*target);
  const std::vector<std::uint8_t> bytes(data, data + size);
  const eC_String text("Ag \xC3\xA4\xE2\x82\xAC|\xF0\x9F\x98\x80");
  for (unsigned style = 0; style < 2; ++style) {
    if (!fonts.LoadFont(FontResource_t(style + 1), bytes, style ? 40 : 12, style)) continue;
    fonts.SetFont(FontResource_t(style + 1));
    fonts.GetTextWidth(text);
    fonts.GetLineHeight();
    fonts.GetAscent();
    fonts.GetExtraLineSpacing();
    fonts.Text(eC_FromInt(2), eC_FromInt(2), text, 0xFF000000u);
  }
  return 0;
}
