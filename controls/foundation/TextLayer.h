// The layer through which a control shows a text: it owns the text object,
// keeps the item's text properties, resolves the text (a project text by
// id, or the text of a tag it follows), fills the background, colours the
// text, makes it blink and draws it placed by the record's offsets and
// turned by its rotation.
#pragma once

#include "controls/foundation/Layer.h"
#include "controls/foundation/VisualProperties.h"

#include <memory>
#include <string>
#include <vector>

class RunnerGUI;
class Value;

namespace KPN {
namespace Controls {

class Text;
struct ValueTextTemplate;

class TextLayer : public Layer {
 public:
  // editable: the text object is an EditableText. runner resolves project
  // texts; null means the process's runner.
  TextLayer(Control* owner, const Layer* frameLayer, const VisualProperties& properties, bool editable,
            RunnerGUI* runner = nullptr);
  ~TextLayer() override;

  bool Draw() override;
  void RegisterBlink() override;
  bool IsTransparent() const override { return true; }
  bool IsTextLayer() const override { return true; }
  void OnTagChanged(DataModel::DataAbs* data) override;

  // Replaces the layer's own text when it differs; the own text wins over
  // the record's text from then on.
  void SetText(const std::string& text);
  // A new record; the own text stays when keepText is set.
  void ApplyProperties(const VisualProperties& properties, bool keepText);
  const VisualProperties& GetProperties() const { return m_properties; }
  // Null until the layer needed it.
  Text* GetTextObject() const { return m_text.get(); }

  // The text cursor of a key that edits (keyboard input keys); positions
  // count characters. PlaceCursorAt takes an absolute point (16.16) and
  // gives the character index and line under it (0 when the text object
  // cannot tell); false without text object or owner.
  bool PlaceCursorAt(const eC_Value& x, const eC_Value& y, unsigned& index, unsigned& line);
  bool SetCursorPosition(unsigned index, unsigned line);
  void SetEditFlag(bool on);
  // The text shown, UTF-8; empty without text object.
  std::string GetText() const;

 private:
  void CreateTextObject();
  void ApplyRecord();
  std::string ResolveText();
  void ReleaseTag();
  RunnerGUI* Runner() const;
  // A text with embedded values from its template; the values' tags are
  // subscribed on first use.
  std::string BuildEmbeddedText();
  bool ConcernsEmbeddedValue(const DataModel::DataAbs* data) const;

  VisualProperties m_properties;
  std::unique_ptr<Text> m_text;
  bool m_hasOwnText = false;
  bool m_editable;
  std::string m_ownText;
  int32_t m_referenceId = -1;
  Value* m_tag = nullptr;
  const ValueTextTemplate* m_template = nullptr;
  std::vector<Value*> m_valueTags;
  RunnerGUI* m_runner;
};

}  // namespace Controls
}  // namespace KPN
