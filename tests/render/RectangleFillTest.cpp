// The rectangle fill that controls draw through: the record's corners and
// the colour reach the drawing facade's model unchanged.
#include "render/DrawRenderer.h"
#include "render/RectangleFill.h"
#include "render/RendererModules.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

using namespace Rnd;

namespace {

class FillRecorder : public NullModel {
 public:
  void SetColor(const uint32_t& c) override { colours.push_back(c); }
  void FillRect(const Fixed& x1, const Fixed& y1, const Fixed& x2, const Fixed& y2) override {
    fills.push_back({x1, y1, x2, y2});
  }
  std::vector<uint32_t> colours;
  std::vector<std::vector<Fixed>> fills;
};

TEST(RectangleFill, CornersAndColourReachTheFacadeUnchanged) {
  ResetRendererModel();
  const boost::shared_ptr<FillRecorder> model = boost::make_shared<FillRecorder>();
  ASSERT_TRUE(SetRendererModel(model));
  // 16.16 values, a negative corner and a corner pair given in reverse.
  KPN::Renderer::FillRect(DrawRenderer::Instance(), {Fx::FromInt(3), -Fx::Half, 0x12345, 7}, 0x80FF0000);
  KPN::Renderer::FillRect(DrawRenderer::Instance(), {Fx::FromInt(20), Fx::FromInt(10), 0, 0}, 0xFF000000);
  ResetRendererModel();
  ASSERT_EQ(2u, model->fills.size());
  EXPECT_EQ((std::vector<Fixed>{Fx::FromInt(3), -Fx::Half, 0x12345, 7}), model->fills[0]);
  EXPECT_EQ((std::vector<Fixed>{Fx::FromInt(20), Fx::FromInt(10), 0, 0}), model->fills[1]);
  EXPECT_EQ((std::vector<uint32_t>{0x80FF0000, 0xFF000000}), model->colours);
}

}  // namespace
