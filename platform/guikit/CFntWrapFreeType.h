// Font wrapper over FreeType: faces from font file bytes, glyphs rendered
// into 8-bit coverage bitmaps and kept per font.
#pragma once

#include "platform/guikit/CFntWrap.h"
#include "platform/guikit/CGfxWrap.h"

#include <map>
#include <memory>

struct FT_LibraryRec_;
struct FT_FaceRec_;

class CFntWrapFreeType : public CFntWrap {
 public:
  CFntWrapFreeType();
  // A private wrapper that draws into the given graphics wrapper only.
  explicit CFntWrapFreeType(CGfxWrap& target);
  ~CFntWrapFreeType() override;

  bool LoadFont(FontResource_t id, const std::vector<uint8_t>& data, unsigned pixelSize, unsigned style) override;
  void UnloadFont(FontResource_t id) override;
  bool IsFontLoaded(FontResource_t id) const override;
  void SetFont(FontResource_t id) override;
  eC_Value GetTextWidth(const eC_String& text) override;
  eC_Value GetLineHeight() override;
  eC_Value GetAscent() override;
  int32_t GetExtraLineSpacing() override;
  void Text(const eC_Value& x, const eC_Value& y, const eC_String& text, GUIColor_t color) override;

  struct Glyph {
    int width = 0, height = 0;
    int left = 0, top = 0;  // bitmap offset from the pen, top above the baseline
    eC_Value advance = 0;
    std::vector<uint8_t> alpha;
  };

 protected:
  // Where the glyphs go: the own target, else the process's wrapper.
  CGfxWrap* Target() const;

 private:
  struct Font;
  Font* Current();
  const Glyph* GetGlyph(Font& font, char32_t c);

  CGfxWrap* m_target = nullptr;
  std::vector<CGfxWrap::AlphaMask> m_run;  // the glyphs of the text drawn
  FT_LibraryRec_* m_library = nullptr;
  std::map<FontResource_t, std::unique_ptr<Font>> m_fonts;
  FontResource_t m_current = FNT_DEFAULT;
};
