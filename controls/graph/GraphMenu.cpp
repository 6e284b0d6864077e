/*
 * Builds the panel that opens over a trend graph. The static functions work out geometry and
 * button specifications from plain sizes and flags; the constructor then uses them to create
 * frame, background, curve list and button row, in that order. Flag bits from the graph decide
 * which buttons appear, and the same bits fix their places in the row. Each button runs its
 * special function and then reports activity to the graph. Colours, images and state values come
 * from the project's runtime environment, with fallbacks when there is none.
 */
#include "controls/graph/GraphMenu.h"

#include "controls/buttons/Button.h"
#include "controls/buttons/SpecialFunctionAction.h"
#include "controls/buttons/ValueActions.h"
#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "controls/graph/GraphCurveList.h"
#include "controls/graph/GraphLinkRegistry.h"
#include "controls/graph/TrendGraphAbs.h"
#include "controls/windows/ScreenItemHeader.h"
#include "project/ProjectAbs.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"
#include "trend/GraphBlock.h"
#include "trend/GraphBlockManager.h"
#include "render/FunctionIds.h"

#include <algorithm>
#include <string>

namespace KPN {
namespace Controls {

namespace {

const uint8_t kMenuFrameKind = 2;
const GUIColor_t kAlternateColour = 0xFFC0C0C0u;
const uint16_t kNoImage = 0xFFFF;

// Returns a reference, so the fallback is a static object that outlives the call.
const TableColors& FrameSettings() {
  static const TableColors defaults;
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* environment = runner ? runner->GetRuntimeEnvironment() : nullptr;
  return environment ? environment->GetTableColors() : defaults;
}

GraphBlockManager* Blocks() {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* environment = runner ? runner->GetRuntimeEnvironment() : nullptr;
  return environment ? environment->GetGraphBlockManager() : nullptr;
}

// The project's runtime button image of the number (0: none).
ImageResource_t RuntimeButtonImage(uint16_t number) {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* environment = runner ? runner->GetRuntimeEnvironment() : nullptr;
  const uint32_t id = environment ? environment->GetSystemImageId(number) : 0;
  // A non-zero id can only come from an environment, which in turn needs a runner, so runner is
  // not null here.
  return id != 0 ? runner->GetImage(id, true) : ImageResource_t(0);
}

// One state's picture of a menu button, inside its frame.
class MenuButtonImage : public Layer {
 public:
  MenuButtonImage(Control* owner, const Layer* frame, uint16_t number)
      : Layer(owner, frame, KindImage), m_image(RuntimeButtonImage(number)) {}
  bool Draw() override {
    const CGUIRect inner = GetInnerRect();
    // Without an image, or with no usable area inside the frame, nothing is drawn and the result
    // is false.
    if (m_image == 0 || !inner.IsComprehensive()) return false;
    DrawRenderer::BlitImageInRect(m_image, inner, false, 0xFF);
    return true;
  }
  bool IsTransparent() const override { return true; }

 private:
  ImageResource_t m_image;
};

// A menu button: runs its function, then keeps the menu open.
class MenuButtonAction : public SpecialFunctionAction {
 public:
  MenuButtonAction(SF::SpecialFunctionsAbs* functions, uint16_t id, uint32_t first, ButtonBase* button,
                   TrendGraphAbs& graph)
      : SpecialFunctionAction(functions, id, SpecialFunctionParam{first, {}}, SpecialFunctionParam{0, {}}, button),
        m_graph(graph) {}
  void Execute(int32_t a, int32_t b) override {
    SpecialFunctionAction::Execute(a, b);
    m_graph.OnMenuActivity(false);
  }

 private:
  TrendGraphAbs& m_graph;
};

// Position relative to the parent, not the screen: the menu becomes a child of the same parent as
// the graph and needs the same coordinates.
CGUIRect RelativeRect(const CGUIObject& object) {
  return CGUIRect::FromSize(object.GetRelXPos(), object.GetRelYPos(), object.GetWidth(), object.GetHeight());
}

}  // namespace

// Each axis is limited on its own. A graph of 500 x 100 px at (10, 20) gives a menu of 300 x 100
// px at (110, 20): the width loses 200, half of it on the left, and the height stays.
CGUIRect GraphMenu::MenuRect(const CGUIRect& graph) {
  eC_Value x = graph.GetX1(), y = graph.GetY1(), w = graph.GetWidth(), h = graph.GetHeight();
  if (w > eC_FromInt(kMaxWidthPx)) {
    x += (w - eC_FromInt(kMaxWidthPx)) / 2;
    w = eC_FromInt(kMaxWidthPx);
  }
  if (h > eC_FromInt(kMaxHeightPx)) {
    y += (h - eC_FromInt(kMaxHeightPx)) / 2;
    h = eC_FromInt(kMaxHeightPx);
  }
  return CGUIRect::FromSize(x, y, w, h);
}

// Leaves a margin of one twentieth at the left and top and keeps the lower part free for the
// buttons. A menu of 300 x 180 px gives a list of 270 x 108 px at (15, 9).
CGUIRect GraphMenu::InnerRect(eC_Value width, eC_Value height) {
  return CGUIRect::FromSize(width / 20, height / 20, width * 9 / 10, height * 6 / 10);
}

GraphMenu::Row GraphMenu::ButtonRow(eC_Value width, eC_Value height, unsigned count) {
  Row row{0, 0, 0};
  if (count == 0) return row;
  const CGUIRect inner = InnerRect(width, height);
  const int32_t h = eC_ToInt(height), innerWidth = eC_ToInt(inner.GetWidth());
  const int32_t n = static_cast<int32_t>(count);
  // The height left under the list, less a bottom margin of a twentieth of the menu and 2 px.
  row.size = h - eC_ToInt(inner.GetY2()) - h / 20 - 2;
  // Too wide a row shrinks to fit: n buttons with n - 1 gaps fill the width when size = (width +
  // gap) / n - gap. For 270 px and eight places that is 272 / 8 - 2 = 32, and 8 * 32 + 7 * 2 = 270
  // again.
  if (n * row.size + (n - 1) * kButtonGapPx > innerWidth) row.size = (innerWidth + kButtonGapPx) / n - kButtonGapPx;
  // A very small menu can give a negative size; zero tells BuildButtons to create no buttons.
  if (row.size < 0) row.size = 0;
  const int32_t length = n * row.size + (n - 1) * kButtonGapPx;
  // Centres the row under the list, which matters when the height and not the width set the button
  // size.
  row.x = eC_ToInt(inner.GetX1()) + (innerWidth - length) / 2;
  row.y = eC_ToInt(inner.GetY2()) + 4;
  return row;
}

// Specifications come out in ascending bit order, which BuildButtons relies on. The first three
// functions act on the graph block and get its id, the others act on the graph control and get its
// object index.
std::vector<GraphMenu::ButtonSpec> GraphMenu::ButtonsOf(TrendGraphAbs& graph, uint8_t flags) {
  std::vector<ButtonSpec> specs;
  Trend::GraphBlock* block = graph.GetGraphBlock();
  // A graph without a block passes 0 as the block id.
  const uint32_t blockId = block ? block->GetId() : 0;
  const uint32_t index = graph.GetObjectIndex();
  const bool viewer = graph.IsViewer();
  GraphBlockManager* blocks = Blocks();
  // Stops before bit 7, which has no function.
  for (uint8_t bit = 0; bit < 7; ++bit) {
    if (!(flags & (1u << bit))) continue;
    switch (bit) {
      case 0:
        specs.push_back({bit,
                         SF::Ids::StartStopGraphBlock,
                         blockId,
                         blocks ? blocks->GetStateValue(uint16_t(blockId)) : nullptr,
                         {14, 15}});
        break;
      case 1:
        specs.push_back({bit,
                         uint16_t(viewer ? Trend::GraphBlock::ViewArchiveFile : Trend::GraphBlock::LoadArchiveFile),
                         blockId,
                         nullptr,
                         {16, kNoImage}});
        break;
      case 2:
        specs.push_back({bit,
                         uint16_t(viewer ? SF::Ids::ClearViewerBuffer : SF::Ids::ClearGraphBuffer),
                         blockId,
                         nullptr,
                         {17, kNoImage}});
        break;
      case 3: specs.push_back({bit, SF::Ids::ScrollToStart, index, nullptr, {18, kNoImage}}); break;
      case 4: specs.push_back({bit, SF::Ids::ScrollToEnd, index, nullptr, {19, kNoImage}}); break;
      case 5: specs.push_back({bit, SF::Ids::RestoreAutoScale, index, nullptr, {20, kNoImage}}); break;
      default:
        // Bit 6. The specification keeps a bare pointer to the autoscroll value, not a share in
        // it.
        specs.push_back({bit, GraphLinkRegistry::kAutoscroll, index, graph.GetAutoscrollValue().get(), {21, 22}});
        break;
    }
  }
  return specs;
}

GraphMenu::GraphMenu(TrendGraphAbs& graph, SF::SpecialFunctionsAbs* functions)
    : CompositeControl(graph.GetGuiObject().GetParent(), graph.GetOwner(), MenuRect(RelativeRect(graph.GetGuiObject())),
                       true, false, false),
      m_graph(graph),
      m_curves(new GraphCurveEntries(graph)),
      m_colour(graph.GetMenuColour()),
      m_flags(graph.GetMenuButtons()) {
  // The frame comes first because the background layer takes it as an argument; without a frame
  // the background gets null.
  Layer* frame = CreateFrameLayer(this, FrameSettings(), kMenuFrameKind, 1).release();
  if (frame) {
    SetFrameLayer(frame);
    AddFrameLayer(frame);
  }
  AddLayer(new BackgroundLayer(this, frame, m_colour, kAlternateColour, false));
  BuildCurveList(InnerRect(GetWidth(), GetHeight()));
  BuildButtons(functions);
  // The graph is a sibling under the same parent, so the menu has to be raised to lie above it.
  if (CGUICompositeObject* parent = GetParent()) parent->BringToFront(this);
  InvalidateArea();
}

GraphMenu::~GraphMenu() {
  // The children (list, rows, buttons) go with the composite.
  m_buttons.clear();
  m_list = nullptr;
}

void GraphMenu::BuildCurveList(const CGUIRect& inner) {
  // The list is given *m_curves by reference, so the entries have to exist before this call.
  m_list = MakeGraphCurveList(this, GetOwner(), inner, m_graph, *m_curves, 4, true);
}

void GraphMenu::BuildButtons(SF::SpecialFunctionsAbs* functions) {
  unsigned places = 0;
  // Counts all eight bits, unlike ButtonsOf, so that bit 7 also narrows the row. Flags 0x81 give
  // two places: a button in the first and an empty second.
  for (unsigned bit = 0; bit < 8; ++bit)
    if (m_flags & (1u << bit)) ++places;
  const Row row = ButtonRow(GetWidth(), GetHeight(), places);
  if (places == 0 || row.size <= 0) return;
  const std::vector<ButtonSpec> specs = ButtonsOf(m_graph, m_flags);
  // Walks the specifications alongside the bits; both ascend, so one pass pairs them.
  std::size_t next = 0;
  int32_t x = row.x;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if (!(m_flags & (1u << bit))) continue;
    // Bit 7 takes its place in the row and carries no button.
    if (next < specs.size() && specs[next].bit == bit) {
      const ButtonSpec& spec = specs[next++];
      ScreenItemHeader header;
      MakeScreenItemHeader(
          header, CGUIRect(eC_FromInt(x), eC_FromInt(row.y), eC_FromInt(x + row.size), eC_FromInt(row.y + row.size)),
          kMenuFrameKind, 1);
      auto* button =
          new Button(GetOwner(), header.data(), spec.state ? new TagValueSource(spec.state) : nullptr, FrameSettings());
      button->SetReleaseAction(new MenuButtonAction(functions, spec.function, spec.first, button, m_graph));
      button->SetLayersPerState(1);
      // Adds one layer per state, the false picture first and then the true one, matching
      // SetLayersPerState(1). A missing second picture is replaced by the first, so the button
      // looks the same in both states.
      for (uint16_t image : spec.images)
        button->AddLayer(
            new MenuButtonImage(button, button->GetFrameLayer(), image == kNoImage ? spec.images[0] : image));
      // Bound after the layers are added, so that the refresh already finds a picture for either
      // state.
      if (spec.state) {
        button->SetValueHandler(new TagValueBinding(*button, TagValueBinding::kNoMask));
        button->OnValueChanged();
      }
      AddObject(button);
      m_buttons.push_back(button);
    }
    // Also advances over a place without a button, which keeps the gap for bit 7.
    x += row.size + kButtonGapPx;
  }
}

GraphMenuToggle::MenuMaker RuntimeGraphMenuMaker() {
  return [](TrendGraphAbs& graph) -> GraphMenuBase* {
    // Looked up each time a menu opens, not when the maker is created, so the menu gets the
    // functions the runner has at that moment.
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    return new GraphMenu(graph, runner ? runner->GetSpecialFunctions() : nullptr);
  };
}

}  // namespace Controls
}  // namespace KPN
