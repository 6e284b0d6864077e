/*
 * Turns a text record into drawn text for a control. The text comes from a project text, a single
 * tag or a template with embedded values, and a text set from outside overrides all three. Tags
 * are subscribed through the owner's container when the text is first resolved; a change notice
 * then rewrites the text and invalidates the owner. Drawing creates the text object if needed and
 * paints background and text inside a narrowed clip rectangle.
 */
#include "controls/foundation/TextLayer.h"

#include "controls/foundation/Control.h"
#include "controls/foundation/EditableText.h"
#include "controls/foundation/ScreenContainerAbs.h"
#include "controls/foundation/Text.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "project/format/DisplayableValue.h"
#include "platform/guikit/CGUIObject.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"
#include "tags/store/ValueManager.h"

namespace KPN {
namespace Controls {

TextLayer::TextLayer(Control* owner, const Layer* frameLayer, const VisualProperties& properties, bool editable,
                     RunnerGUI* runner)
    : Layer(owner, frameLayer, KindText), m_properties(properties), m_editable(editable), m_runner(runner) {
  // Texts that follow tags exist from the start; project texts are made
  // when first drawn.
  if (m_properties.GetTextMode() != VisualProperties::ProjectText) CreateTextObject();
}

// Unsubscribing goes through the owner and its container, so both must still exist when the layer
// is destroyed.
TextLayer::~TextLayer() { ReleaseTag(); }

RunnerGUI* TextLayer::Runner() const { return m_runner ? m_runner : RunnerGUIImpl::Instance(); }

void TextLayer::CreateTextObject() {
  CGUIObject* kit = GetOwner() ? GetOwner()->GetKitObject() : nullptr;
  if (m_editable)
    m_text.reset(new EditableText(kit, std::string(), nullptr, 0, 0, 0, false));
  else
    m_text.reset(new Text(kit, std::string(), nullptr, 0, 0, 0, false));
  ApplyRecord();
}

// Forgets the tag, the value tags and the template together, so that the next ResolveText looks
// them up for the record then in force.
void TextLayer::ReleaseTag() {
  ScreenContainerAbs* container = GetOwner() ? GetOwner()->GetOwner() : nullptr;
  if (container) {
    if (m_tag) container->UnsubscribeTag(m_tag, this);
    for (Value* tag : m_valueTags) container->UnsubscribeTag(tag, this);
  }
  m_tag = nullptr;
  m_valueTags.clear();
  m_template = nullptr;
}

std::string TextLayer::BuildEmbeddedText() {
  ScreenContainerAbs* container = GetOwner() ? GetOwner()->GetOwner() : nullptr;
  // The template is fetched once and kept; if the container has none for this reference, it is
  // asked again at the next call.
  if (!m_template && container) {
    m_template = container->GetEmbeddedValueSources(m_properties.GetReference());
    if (m_template)
      for (const auto& value : m_template->values) {
        Value* tag = value ? value->GetValue() : nullptr;
        if (!tag) continue;
        container->SubscribeTag(tag, this);
        m_valueTags.push_back(tag);
      }
  }
  if (!m_template) return std::string();
  std::string text;
  // A part whose literal index is in range adds that literal; otherwise its value, if it has one,
  // adds its current text. With two literals, index 1 adds the second one, while 2 or -1 falls
  // through to the value.
  for (const ValueTextTemplate::Part& part : m_template->parts) {
    if (part.literal >= 0 && static_cast<std::size_t>(part.literal) < m_template->literals.size())
      text += m_template->literals[static_cast<std::size_t>(part.literal)];
    else if (part.value)
      text += part.value->GetText();
  }
  return text;
}

bool TextLayer::ConcernsEmbeddedValue(const DataModel::DataAbs* data) const {
  for (Value* tag : m_valueTags)
    if (tag->GetData() == data) return true;
  return false;
}

std::string TextLayer::ResolveText() {
  m_referenceId = static_cast<int32_t>(m_properties.GetReference());
  switch (m_properties.GetTextMode()) {
    case VisualProperties::ProjectText: {
      RunnerGUI* runner = Runner();
      const std::string* text = runner ? runner->GetText(m_properties.GetReference()) : nullptr;
      return text ? *text : std::string();
    }
    case VisualProperties::TagText: {
      // Looked up once and kept until ReleaseTag. An unknown tag leaves null, so the text is empty
      // and the next call tries again.
      if (!m_tag) {
        ValueManager* values = ValueManager::Instance();
        m_tag = values ? values->GetValue(m_properties.GetReference()) : nullptr;
        ScreenContainerAbs* container = GetOwner() ? GetOwner()->GetOwner() : nullptr;
        if (m_tag && container) container->SubscribeTag(m_tag, this);
      }
      return m_tag ? m_tag->ToString() : std::string();
    }
    case VisualProperties::EmbeddedValues: return BuildEmbeddedText();
    default: return std::string();
  }
}

void TextLayer::ApplyRecord() {
  m_text->SetRotation(m_properties.GetRotation());
  m_text->SetFont(static_cast<FontResource_t>(m_properties.GetFont()));
  m_text->SetAlignment(m_properties.GetVerticalAlignment(), m_properties.GetHorizontalAlignment());
  // While an own text is in force ResolveText is skipped, so no tag is looked up or subscribed
  // here.
  if (m_hasOwnText)
    m_text->SetText(m_ownText);
  else
    m_text->SetText(ResolveText());
  m_text->SetSingleLine((m_properties.GetBlinkFlags() & VisualProperties::kWordWrap) == 0);
}

void TextLayer::SetText(const std::string& text) {
  // The flag is tested too, because a first own text has to be taken even when it is empty like
  // the initial m_ownText.
  if (m_hasOwnText && text == m_ownText) return;
  m_hasOwnText = true;
  m_ownText = text;
  if (m_text) m_text->SetText(text);
}

void TextLayer::ApplyProperties(const VisualProperties& properties, bool keepText) {
  // The comparison needs the old record, so it comes before the assignment. A cached tag or
  // template is reused without checking the reference; kept across a change, it would go on
  // supplying the old text.
  if (properties.GetReference() != m_properties.GetReference() ||
      properties.GetTextMode() != m_properties.GetTextMode())
    ReleaseTag();
  m_properties = properties;
  if (!keepText) m_hasOwnText = false;
  if (m_text) ApplyRecord();
}

void TextLayer::OnTagChanged(DataModel::DataAbs* data) {
  if (!m_text) return;
  if (m_properties.GetTextMode() == VisualProperties::EmbeddedValues) {
    // No data: the shown values are taken again.
    if (data && !ConcernsEmbeddedValue(data)) return;
    // With an own text the content stays, but the owner is still invalidated.
    if (!m_hasOwnText) m_text->SetText(BuildEmbeddedText());
    if (GetOwner() && GetOwner()->GetKitObject()) GetOwner()->GetKitObject()->InvalidateArea();
    return;
  }
  // Unlike embedded values, a single tag ignores a notice without data.
  if (!m_tag || !data || m_tag->GetData() != data) return;
  if (!m_hasOwnText) m_text->SetText(m_tag->ToString());
  if (GetOwner() && GetOwner()->GetKitObject()) GetOwner()->GetKitObject()->InvalidateArea();
}

void TextLayer::RegisterBlink() {
  if (m_properties.GetBlinkFlags() & (VisualProperties::kTextBlinks | VisualProperties::kBackgroundBlinks))
    AddOwnerToBlinkManager();
}

bool TextLayer::Draw() {
  Control* control = GetOwner();
  CGUIObject* kit = control ? control->GetKitObject() : nullptr;
  if (!kit) return false;
  if (!m_text) CreateTextObject();

  const CGUIRect box = GetInnerRect();
  if (!box.IsValid()) return false;
  Rnd::Rect previous;
  // The earlier clip rectangle lands in previous and is put back at the end, so a return added in
  // between would leave later drawing clipped to this box.
  DrawRenderer::IntersectCliprect(box, previous);

  const uint8_t flags = m_properties.GetBlinkFlags();
  const bool noBackground = (flags & VisualProperties::kNoBackground) != 0;
  const bool blinkPhase = IsBlinkPhaseOn();
  const GUIColor_t background = control->ApplyAlpha(m_properties.GetBackgroundColor());
  if (!noBackground) {
    GUIColor_t fill = m_properties.GetBackgroundColor();
    // A condition colour takes precedence over the blink colour, so such a background does not
    // change with the blink phase.
    if (control->IsConditionStyleColour())
      fill = control->GetConditionValue();
    else if (blinkPhase && (flags & VisualProperties::kBackgroundBlinks))
      fill = m_properties.GetBlinkColor();
    fill = control->ApplyAlpha(fill);
    // The top byte is the alpha: 0x00C0C0C0 gives 0 and is not filled, 0xFFC0C0C0 gives 255 and
    // is.
    if (fill >> 24) DrawRenderer::FillRect(box.GetX1(), box.GetY1(), box.GetX2(), box.GetY2(), fill);
  }

  // In the blink phase a blinking text takes the background's colour, or
  // vanishes when it has no background.
  bool drawText = true;
  GUIColor_t colour = control->ApplyAlpha(m_properties.GetTextColor());
  if (blinkPhase && (flags & VisualProperties::kTextBlinks)) {
    if (noBackground)
      drawText = false;
    else
      colour = background;
  }
  if (drawText) {
    m_text->SetColours(colour, colour, colour, colour);
    const eC_Value border = GetFrameLayer() ? GetFrameLayer()->GetBorderWidth() : 0;
    // Placed again at each draw from the owner's current absolute rectangle, so a moved or resized
    // control needs no extra call.
    PlaceTextObject(*m_text, kit->GetAbsRect(), m_properties, border);
    m_text->SetRelayoutNeeded();
    m_text->DrawObject();
  }
  DrawRenderer::SetCliprect(previous);
  return true;
}

bool TextLayer::PlaceCursorAt(const eC_Value& x, const eC_Value& y, unsigned& index, unsigned& line) {
  const CGUIObject* kit = GetOwner() ? GetOwner()->GetKitObject() : nullptr;
  if (!m_text || !kit) return false;
  index = 0;
  line = 0;
  // The absolute point is made relative to the owner. When the text object finds no position the
  // cursor stays where it was, and the result is still true.
  if (m_text->GetEditRange(x - kit->GetAbsXPos(), y - kit->GetAbsYPos(), index, line)) m_text->SetCursorPosition(index);
  return true;
}

bool TextLayer::SetCursorPosition(unsigned index, unsigned line) {
  (void)line;  // the keys edit one line
  if (!m_text) return false;
  m_text->SetCursorPosition(index);
  return true;
}

void TextLayer::SetEditFlag(bool on) {
  if (m_text) m_text->SetEditFlag(on);
}

std::string TextLayer::GetText() const { return m_text ? m_text->GetText().ToUTF8() : std::string(); }

}  // namespace Controls
}  // namespace KPN
