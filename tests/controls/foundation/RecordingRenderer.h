// A renderer model for tests that keeps every drawing call as one line of
// text (coordinates in pixels) and measures texts as 6 px per character by
// 10 px, so that call lists can be compared with expected lists.
#pragma once

#include "render/DrawRenderer.h"
#include "render/RendererModules.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace TestRender {

inline std::string Px(Rnd::Fixed v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v / 65536.0);
  return buffer;
}

class RecordingModel : public Rnd::NullModel {
 public:
  std::vector<std::string> calls;
  uint32_t colour = 0;
  Rnd::Fixed width = 0;
  Rnd::Rect clip = Rnd::PixelRect(0, 0, 4096, 4096);

  std::string Colour() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", colour);
    return buffer;
  }
  void SetColor(const uint32_t& c) override { colour = c; }
  Rnd::Fixed SetLineWidth(const Rnd::Fixed& w) override {
    const Rnd::Fixed old = width;
    width = w;
    return old;
  }
  Rnd::Fixed GetLineWidth() override { return width; }
  void DrawLine(const Rnd::Fixed& x1, const Rnd::Fixed& y1, const Rnd::Fixed& x2, const Rnd::Fixed& y2) override {
    calls.push_back("line " + Px(x1) + "," + Px(y1) + " " + Px(x2) + "," + Px(y2) + " " + Colour() + " w" + Px(width));
  }
  void FillRect(const Rnd::Fixed& x1, const Rnd::Fixed& y1, const Rnd::Fixed& x2, const Rnd::Fixed& y2) override {
    calls.push_back("fill " + Px(x1) + "," + Px(y1) + " " + Px(x2) + "," + Px(y2) + " " + Colour());
  }
  void DrawLineStrip(const Rnd::FxPoint* points, uint16_t count) override {
    std::string line = "pairs";
    for (uint16_t i = 0; i < count; ++i) line += " " + Px(points[i].x) + "," + Px(points[i].y);
    calls.push_back(line + " " + Colour() + " w" + Px(width));
  }
  void DrawConvexPolygon(const Rnd::Rect&, const Rnd::FxPoint* points, uint32_t count, const Rnd::Fixed&, uint32_t fill,
                         uint32_t) override {
    std::string line = "polygon";
    for (uint32_t i = 0; i < count; ++i) line += " " + Px(points[i].x) + "," + Px(points[i].y);
    colour = fill;
    calls.push_back(line + " " + Colour());
  }
  void BlitImageExt(Rnd::ImageId id, int32_t, int32_t, int32_t, int32_t, const Rnd::Fixed& x, const Rnd::Fixed& y,
                    const Rnd::Fixed&, const Rnd::Fixed&, uint8_t alpha, const Rnd::Fixed&, const Rnd::Fixed&,
                    const Rnd::Fixed&) override {
    calls.push_back("blit " + std::to_string(id) + " " + Px(x) + "," + Px(y) + " alpha " + std::to_string(alpha));
  }
  void GetTextSize(const Rnd::Text& text, Rnd::Fixed& w, Rnd::Fixed& h) override {
    w = Rnd::Fx::FromInt(6 * static_cast<int>(text.GetLength()));
    h = Rnd::Fx::FromInt(10);
  }
  void DrawText(const Rnd::Fixed& x, const Rnd::Fixed& y, const Rnd::Text& text) override {
    calls.push_back("text " + Px(x) + "," + Px(y) + " \"" + std::string(text.c_str()) + "\" " + Colour());
  }
  void SetCliprect(const Rnd::Rect& r) override { clip = r; }
  void GetCliprect(Rnd::Rect& r) override { r = clip; }
};

// Installs a recording model for the lifetime of the object.
class ScopedRecording {
 public:
  ScopedRecording() : model(boost::make_shared<RecordingModel>()) {
    Rnd::ResetRendererModel();
    Rnd::SetRendererModel(model);
  }
  ~ScopedRecording() { Rnd::ResetRendererModel(); }
  std::vector<std::string>& Calls() { return model->calls; }
  boost::shared_ptr<RecordingModel> model;
};

}  // namespace TestRender
