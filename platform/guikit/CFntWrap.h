// The kit's font wrapper: fonts by kit font id, text measuring and drawing.
// This base knows no fonts: widths are 0 and nothing is drawn.
#pragma once

#include "platform/guikit/GUITypes.h"
#include "platform/guikit/eC_String.h"

#include <cstdint>
#include <string>
#include <vector>

class CFntWrap {
 public:
  // The kit's objects draw their texts with the process's wrapper; a
  // window of its own (the boot error log) keeps a private one that never
  // becomes the process's.
  explicit CFntWrap(bool processWide = true);
  virtual ~CFntWrap();
  // The wrapper of the process; null before one is made.
  static CFntWrap* Instance();

  // Style bits: 1 bold, 2 italic.
  virtual bool LoadFont(FontResource_t id, const std::vector<uint8_t>& data, unsigned pixelSize, unsigned style);
  virtual void UnloadFont(FontResource_t id);
  virtual bool IsFontLoaded(FontResource_t id) const;
  // Selects the font for the next calls; an unknown id selects the default.
  virtual void SetFont(FontResource_t id);

  virtual eC_Value GetTextWidth(const eC_String& text);
  // Height of one line and the distance from its top to the baseline.
  virtual eC_Value GetLineHeight();
  virtual eC_Value GetAscent();
  // The height a line of the current font needs beyond its em size, in
  // whole pixels: ascender minus descender minus em size, each scaled to
  // the font's pixel size and rounded up.
  virtual int32_t GetExtraLineSpacing();
  // Draws one line with its top left at (x, y), in the colour given.
  virtual void Text(const eC_Value& x, const eC_Value& y, const eC_String& text, GUIColor_t color);

  // Breaks text into lines no wider than maxWidth, at blanks where it can,
  // and at every line break.
  std::vector<eC_String> WrapText(const eC_String& text, const eC_Value& maxWidth, bool wordWrap);
};
