/*
 * Keeps what the operator types apart from the bound value until it is confirmed. Attach supplies
 * the source, its format, limits and content, so it has to come before typing. The input methods
 * then build a new text and mostly hand it to Commit, which parses it into the edit value and
 * refreshes m_input, m_display and the cursor. Confirm checks the limits and sends the text
 * through the installed writer to the source, whereas the target merely shows the edit formatter.
 * The factories at the end choose the keyboard class by data type or by keyboard id.
 */
#include "controls/keyboards/TypedKeyboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "controls/keyboards/KeyboardTargetAbs.h"
#include "platform/comm/DataModel/DataAbs.h"
#include "project/format/BcdConversion.h"
#include "project/format/DisplayableValue.h"
#include "project/format/UnitConversion.h"
#include "project/format/ValueFormatter.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/Value.h"
#include "project/values/ValueText.h"
#include "sysmsg/SystemMessage.h"
#include "tags/comm/CommunicationAccess.h"
#include "utility/Utf8Text.h"

namespace KPN {
namespace Controls {

namespace {

// The writer is a local static, so it exists from the first call on, whichever code asks first. It
// is returned by reference because SetKeyboardWriter replaces it in place, for all keyboards at
// once.
KeyboardWriter& Writer() {
  // Through the communication when the process has installed its writer;
  // otherwise into the value alone.
  static KeyboardWriter writer = [](ValueFormatter& bound, const std::string& text) {
    Tag::CommunicationAccess& access = Tag::CommunicationAccess::Instance();
    if (access.GetAssignAndSyncWrite()) return access.AssignAndSyncWrite(bound, text);
    return bound.SetText(text);
  };
  return writer;
}

bool IsTimeFormat(uint8_t f) { return f == NumberFormat::MinSec || (f >= 8 && f <= 12); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsSeparator(char c) { return c == '.' || c == ':'; }

// Only zeros and points, after an optional minus.
bool IsZeroText(const std::string& text) {
  // An empty text and a lone minus count as zero too, but a text with a colon such as "0:00" does
  // not.
  std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  for (; i < text.size(); ++i)
    if (text[i] != '0' && text[i] != '.') return false;
  return true;
}

// The edit value uses the widest type of the source's family, so that a number beyond the source's
// range can be held and compared with the limits. A 300 typed for an unsigned char has room in the
// 64-bit value and is not cut to 44.
enum class Wide { Signed, Unsigned, Floating, Bool, Text };

// The codes are the ones that the TypedKeyboard constructor assigns to its types. A code outside
// the listed ranges, 13 included, is treated as text and gets no limits.
Wide WideOf(uint8_t dataType) {
  if (dataType == 2 || dataType == 1) return Wide::Bool;
  if (dataType >= 3 && dataType <= 6) return Wide::Signed;
  if (dataType >= 7 && dataType <= 10) return Wide::Unsigned;
  if (dataType == 11 || dataType == 12) return Wide::Floating;
  return Wide::Text;
}

std::unique_ptr<Value> MakeWideValue(Wide wide) {
  switch (wide) {
    case Wide::Signed: return std::unique_ptr<Value>(new NumericValue<std::int64_t>(0));
    case Wide::Unsigned: return std::unique_ptr<Value>(new NumericValue<std::uint64_t>(0));
    case Wide::Floating: return std::unique_ptr<Value>(new NumericValue<double>(0.0));
    case Wide::Bool: return std::unique_ptr<Value>(new NumericValue<unsigned int>(0));
    case Wide::Text: break;
  }
  return std::unique_ptr<Value>(MakeLocalStringValue(255, DataModel::StrEncoding::Utf8).release());
}

// The lower and upper limit of a numeric value, in double, 64-bit signed
// and unsigned; false for a value without limits.
struct Limits {
  double lowD, highD;
  std::int64_t lowS, highS;
  std::uint64_t lowU, highU;
};

template <class T>
bool LimitsAs(const Value& value, Limits& out) {
  // The cast serves as the type test, so LimitsOf can try one type after the other until one
  // matches.
  const auto* numeric = dynamic_cast<const NumericValueBase<T>*>(&value);
  if (!numeric) return false;
  const T lo = numeric->GetLowerLimit(), hi = numeric->GetUpperLimit();
  out.lowD = double(lo), out.highD = double(hi);
  // The limits are kept in three forms because a double cannot hold every 64-bit integer exactly.
  // Saturation keeps the order intact where a limit does not fit: the lower limit -128 of a signed
  // char becomes 0 in lowU, not a huge number.
  out.lowS = KPN::Values::SaturatingCast<std::int64_t>(lo), out.highS = KPN::Values::SaturatingCast<std::int64_t>(hi);
  out.lowU = KPN::Values::SaturatingCast<std::uint64_t>(lo), out.highU = KPN::Values::SaturatingCast<std::uint64_t>(hi);
  return true;
}

bool LimitsOf(const Value& v, Limits& out) {
  return LimitsAs<signed char>(v, out) || LimitsAs<short>(v, out) || LimitsAs<int>(v, out) ||
         LimitsAs<std::int64_t>(v, out) || LimitsAs<unsigned char>(v, out) || LimitsAs<unsigned short>(v, out) ||
         LimitsAs<unsigned int>(v, out) || LimitsAs<std::uint64_t>(v, out) || LimitsAs<float>(v, out) ||
         LimitsAs<double>(v, out);
}

// A time field that left -59..59 carries into the next one: seconds into
// minutes and minutes into hours, both ways.
template <class W>
W CarryTime(W v, uint8_t format, bool up) {
  // A time is packed as decimal digits, two to a field. Up from 1259 gives 1260, whose last field
  // is 60, and adding 40 makes it 1300. Down from 1300 gives 1299, and since 99 also counts as
  // out, taking 40 away makes it 1259.
  auto field = [](W x, W divisor) { return W((x / divisor) % 100); };
  // The test for a signed type is needed because W(-60) wraps to a huge number in an unsigned
  // type, and each field would then count as out. In a signed type, -59 less 1 is -60, which moves
  // on to -100, one whole minute.
  auto out = [](W f) { return f >= 60 || (std::is_signed<W>::value && f <= W(-60)); };
  auto move = [&](W x, W by) { return up ? W(x + by) : W(x - by); };
  switch (format) {
    case NumberFormat::PatternHM:
    case NumberFormat::PatternMS:
      if (out(field(v, 1))) v = move(v, 40);
      break;
    case NumberFormat::PatternHMS:
      // The seconds go first, as their carry can overflow the minutes: 125959 + 1 = 125960, then
      // 126000, and the second line makes it 130000.
      if (out(field(v, 1))) v = move(v, 40);
      if (out(field(v, 100))) v = move(v, 4000);
      break;
    case NumberFormat::PatternMSMs:
      // The lowest three digits are milliseconds and carry into the seconds by plain addition, so
      // just the seconds field needs correcting: 59999 + 1 = 60000 becomes 100000, one minute.
      if (out(field(v, 1000))) v = move(v, 40000);
      break;
    default: break;
  }
  return v;
}

}  // namespace

void SetKeyboardWriter(KeyboardWriter writer) { Writer() = std::move(writer); }

TypedKeyboardBase::TypedKeyboardBase(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                                     const CGUIRect& rect, uint16_t keyboardId, uint8_t inputType,
                                     KeyboardTargetAbs* target, DisplayableValue* source, uint8_t dataType)
    : Keyboard(parent, environment, host, rect, keyboardId, inputType, target, source), m_dataType(dataType) {
  // A string source makes this a text edit whatever dataType says.
  const bool text = dataType == 13 || (source && source->GetValue() && source->GetValue()->IsString());
  const Wide wide = text ? Wide::Text : WideOf(dataType);
  m_editValue = MakeWideValue(wide);
  // m_edit works on m_editValue through a plain pointer, so the value has to stay in place as long
  // as the formatter is used. The limit formatters below are handed values of their own instead.
  m_edit.reset(new ValueFormatter(m_editValue.get(), NumberFormat::Decimal, nullptr, ValueFormatter::NoConversion, 0));
  // For text the limit formatters stay null, and the methods that deal with limits take a null
  // m_lowLimit as the sign that there is nothing to check.
  if (wide != Wide::Text) {
    m_lowLimit.reset(new ValueFormatter(boost::movelib::unique_ptr<Value>(MakeWideValue(wide).release()),
                                        NumberFormat::Decimal, nullptr, ValueFormatter::NoConversion, 0));
    m_highLimit.reset(new ValueFormatter(boost::movelib::unique_ptr<Value>(MakeWideValue(wide).release()),
                                         NumberFormat::Decimal, nullptr, ValueFormatter::NoConversion, 0));
  }
  const uint16_t id = GetEffectiveKeyboardId();
  m_textInput = id == kTextNumber || id == kSystemTextNumber;
  m_inputValue = MakeWideValue(Wide::Text);
  m_inputFormatter.reset(
      new ValueFormatter(m_inputValue.get(), NumberFormat::Decimal, nullptr, ValueFormatter::NoConversion, 0));
}

TypedKeyboardBase::~TypedKeyboardBase() {
  // The keys let go of the formatters before they go.
  UnbindKeys(true);
  CloseKeyboard();
}

bool TypedKeyboardBase::IsNumericEdit() const { return m_editValue->IsNumeric(); }
uint8_t TypedKeyboardBase::Format() const { return m_edit->GetNumberFormat(); }
bool TypedKeyboardBase::IsTimeInput() const { return IsNumericEdit() && IsTimeFormat(Format()); }

// A duration is the one kind of source that is not checked. Without a source or value the answer
// is true.
bool TypedKeyboardBase::ChecksLimits() const {
  const DisplayableValue* source = GetSourceFormatter();
  return !(source && source->GetValue() && source->GetValue()->IsDuration());
}

// The order matters: source and format must be in place before the limits and the content are
// read, because both are taken from the source and shown in its format. The keys are bound last,
// when the edit value already holds what they are to show.
void TypedKeyboardBase::Attach(DisplayableValue* source, KeyboardTargetAbs* target, KeyboardResultAbs* result,
                               const CGUIRect& rect) {
  SetOpen(true);
  SetSource(source);
  SetTarget(target);
  m_result = result;
  CGUIRect anchor = rect;
  // The target's own anchor object takes precedence over the rectangle passed in. With no target
  // and an empty rectangle the previous anchor is kept.
  if (target && target->GetKeyboardAnchorObject()) anchor = target->GetKeyboardAnchorObject()->GetAbsRect();
  if (target || rect.GetWidth() != 0 || rect.GetHeight() != 0) SetAnchorRect(anchor);
  SetPopupId(GetEffectiveKeyboardId());
  SetOpenerValue(reinterpret_cast<uintptr_t>(target));
  // The value shown at first is replaced as a whole by the first character typed, not extended by
  // it.
  m_firstKeyReplaces = true;
  m_signPending = false;
  m_masked = IsPassword();
  if (source) {
    m_edit->CopyFormat(source);
    m_limitsSwapped = false;
    if (const UnitConversion* entry = source->GetConversion())
      m_limitsSwapped = entry->kind != UnitConversion::KindNone && entry->multiplier < 0;
    UpdateLimits();
    ReloadFromSource();
    if (IsInline() && target) target->ShowEditFormatter(m_edit.get());
  }
  BindKeys();
}

// Reads the limits afresh from the source, so callers run it right before they compare. The limit
// values hold the tag's units, while the format copied from the source lets GetText give them as
// the operator sees them.
void TypedKeyboardBase::UpdateLimits() {
  const DisplayableValue* source = GetSourceFormatter();
  if (!m_lowLimit || !source || !source->GetValue()) return;
  m_lowLimit->CopyFormat(source);
  m_highLimit->CopyFormat(source);
  Value* low = m_lowLimit->GetValue();
  Value* high = m_highLimit->GetValue();
  if (m_editValue->IsBool() || WideOf(m_dataType) == Wide::Bool) {
    // Both values of a bit are always allowed.
    low->Set(static_cast<unsigned int>(0));
    high->Set(static_cast<unsigned int>(1));
    return;
  }
  Limits limits{};
  // A source without numeric limits leaves the two limit values as they were.
  if (!LimitsOf(*source->GetValue(), limits)) return;
  switch (WideOf(m_dataType)) {
    case Wide::Signed: low->Set(limits.lowS), high->Set(limits.highS); break;
    case Wide::Unsigned: low->Set(limits.lowU), high->Set(limits.highU); break;
    default: low->Set(limits.lowD), high->Set(limits.highD); break;
  }
  // The edit value holds the tag's own units, so the tag's lower and upper
  // limit are compared as they are, also under a conversion of negative
  // factor (which only exchanges what the two limits look like).
}

// A string is taken over unformatted, a duration as its formatted text, and a number as formatted
// text that Commit parses again.
void TypedKeyboardBase::ReloadFromSource() {
  DisplayableValue* source = GetSourceFormatter();
  if (!source || !source->GetValue()) return;
  const Value* value = source->GetValue();
  if (value->IsString()) {
    Commit(ValueToString(*value));
    return;
  }
  if (value->IsDuration()) {
    Commit(source->GetText(true));
    return;
  }
  // The edit value holds the number in display units; time formats as
  // their packed digits.
  std::string text = source->GetText(true);
  // Set before Commit, because the parsing in it has to run with this setting already.
  m_edit->raw = IsTimeFormat(Format());
  Commit(text);
}

// The common way for a new text into the keyboard. For a number m_input is read back from the
// formatter, so it shows what was understood, not what was typed; a text input keeps the typed
// characters. The cursor goes to the end, so a caller that wants it elsewhere has to set it
// afterwards.
void TypedKeyboardBase::Commit(const std::string& text) {
  m_edit->SetText(text);
  m_cursor = uint32_t(text.size());
  if (m_textInput || !IsNumericEdit())
    m_input = text;
  else
    m_input = m_edit->GetText(true);
  m_display = m_input;
  if (IsNumericEdit() && !m_textInput) {
    std::string shown;
    m_edit->GetDisplayText(shown);
    // Time formats, and numbers without a display text, are shown just as m_input has them.
    if (!shown.empty() && !IsTimeFormat(Format())) m_display = shown;
  }
  NotifyEditValue();
}

void TypedKeyboardBase::SetEditText(const std::string& text) { Commit(text); }

// The cursor is a byte offset into m_input, not a count of characters, and is held at the end of
// the text at most.
void TypedKeyboardBase::SetCursor(uint32_t offset) { m_cursor = std::min<uint32_t>(offset, uint32_t(m_input.size())); }

// Counts the characters before the cursor and goes one further, so that it never stops inside a
// multi-byte character. In "aé" with the cursor at 1, one character lies before it, and the end of
// the second is byte 3.
uint32_t TypedKeyboardBase::NextCharPosition() const {
  if (m_cursor >= m_input.size()) return m_cursor;
  const std::size_t chars = KPN::Utility::Utf8CharCount(m_input.data(), m_cursor);
  const char* next = KPN::Utility::Utf8Advance(m_input.data(), m_input.size(), chars + 1);
  return next ? uint32_t(next - m_input.data()) : uint32_t(m_input.size());
}

uint32_t TypedKeyboardBase::PrevCharPosition() const {
  // Leaving here at 0 keeps chars - 1 below from wrapping round. In "aé" with the cursor at 3
  // there are two characters before it, so the result is byte 1.
  if (m_cursor == 0) return 0;
  const std::size_t chars =
      KPN::Utility::Utf8CharCount(m_input.data(), std::min<std::size_t>(m_cursor, m_input.size()));
  const char* previous = KPN::Utility::Utf8Advance(m_input.data(), m_input.size(), chars - 1);
  return previous ? uint32_t(previous - m_input.data()) : 0;
}

void TypedKeyboardBase::NotifyEditValue() {
  if (Value* value = m_edit->GetValue()) value->Refresh();
  // A changed text tells the input key and the input field.
  m_inputValue->Set(m_display);
  RefreshInputField();
}

bool TypedKeyboardBase::EnableEditLimitCheck(bool on) { return m_editValue->EnableLimitCheck(on); }

// A floating-point edit value gets its fixed decimals even from an empty start: with two decimal
// places the text becomes "0.00".
std::string TypedKeyboardBase::ClearedText() const {
  const uint16_t id = GetEffectiveKeyboardId();
  std::string text = (id == kNumeric || id == kNumericSigned || id == kTextNumber) ? "0" : "";
  ApplyFixedPoint(text);
  return text;
}

// Rebuilds the text with exactly the format's decimals, so that typed digits move in from the
// right. With two places, "0.00" and a 5 give "0.005"; without the point that is "0005", one
// surplus zero goes, and the point comes back in "0.05". A 1 after that gives "0.51". A leading
// minus is left out of the counting.
void TypedKeyboardBase::ApplyFixedPoint(std::string& text) const {
  if (!m_editValue->IsFloatingPoint() || m_textInput) return;
  const unsigned d = m_edit->GetDecimalPlaces();
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.erase(point, 1);
  const std::size_t sign = (!text.empty() && text[0] == '-') ? 1 : 0;
  while (text.size() - sign < d + 1) text.insert(sign, "0");
  // Digits enter from the right: the surplus zeros in front go again.
  while (text.size() - sign > d + 1 && text[sign] == '0') text.erase(sign, 1);
  if (d > 0) text.insert(text.size() - d, ".");
}

bool TypedKeyboardBase::FitsMaxLength(const std::string& text) const {
  const DisplayableValue* source = GetSourceFormatter();
  const Value* bound = source ? source->GetValue() : nullptr;
  if (!bound || !bound->IsString()) return KPN::Utility::Utf8CharCount(text.data(), text.size()) <= 255;
  // Measured in the bound string's own encoding and capacity.
  boost::movelib::unique_ptr<Value> copy = bound->Clone();
  auto* string = dynamic_cast<StringValue*>(copy.get());
  return string && string->SetText(text) ? string->GetText() == text : (string && string->GetText() == text);
}

// A character that is refused leaves the text and m_firstKeyReplaces as they were, so the next one
// accepted still replaces the value shown.
void TypedKeyboardBase::InputChar(const std::string& c) {
  if (!TakesCharacters() || c.empty()) return;
  std::string text = m_input;
  // A sign pressed before the first digit is put in front here: minus and then 5 give "-5".
  if (m_firstKeyReplaces) text = m_signPending ? "-" : "";
  if (!IsNumericEdit()) {
    if (m_firstKeyReplaces) m_cursor = 0;
    // Typed at the cursor; a cursor beyond the text types nothing.
    if (m_cursor > text.size()) return;
    std::string typed = text;
    typed.insert(m_cursor, c);
    if (!FitsMaxLength(typed)) return;
    m_firstKeyReplaces = false;
    m_signPending = false;
    // Worked out before Commit, which sends the cursor to the end. An x typed at 1 in "ab" has to
    // leave the cursor at 2, not at 3.
    const uint32_t cursor = m_cursor + uint32_t(c.size());
    Commit(typed);
    m_cursor = cursor;
    return;
  }
  const uint8_t f = Format();
  // A character of several bytes becomes 0 here, matches none of the cases below and is refused in
  // a number.
  const char ch = c.size() == 1 ? c[0] : 0;
  std::string add;
  if (ch == '.') {
    if (IsTimeFormat(f)) {
      add = ":";
    } else {
      // A point with no digit before it gets a zero, so "-" becomes "-0.".
      if (text.empty() || text == "-") text += "0";
      add = ".";
    }
    // One point per number.
    if (text.find_first_of(".:") != std::string::npos) return;
  } else if ((f == NumberFormat::Decimal && IsDigit(ch)) || (f == NumberFormat::Hex && IsHexDigit(ch))) {
    // A lone zero gives way to the first digit: "0" and 7 make "7", and "-0" and 7 make "-7". The
    // formats in the next case keep leading zeros in the text passed on.
    if (text == "0")
      text.clear();
    else if (text == "-0")
      text = "-";
    add = c;
  } else if ((f == NumberFormat::Bcd && IsDigit(ch)) || (f == NumberFormat::Binary && (ch == '0' || ch == '1')) ||
             (f == NumberFormat::Octal && ch >= '0' && ch <= '7') || (IsTimeFormat(f) && IsDigit(ch))) {
    add = c;
  } else {
    return;
  }
  // A text input takes no more decimals than the format has: with two places, "1.25" accepts no
  // further digit. The other keyboards do not pass through this check.
  if (m_textInput && add != ".") {
    const std::size_t point = text.find_first_of(".:");
    if (point != std::string::npos && text.size() - point - 1 >= m_edit->GetDecimalPlaces()) return;
  }
  // A point that the number cannot have types nothing.
  if (add == "." && m_edit->GetDecimalPlaces() == 0 && (m_textInput || !m_editValue->IsFloatingPoint())) return;
  text += add;
  ApplyFixedPoint(text);
  m_firstKeyReplaces = false;
  m_signPending = false;
  m_edit->raw = IsTimeFormat(f);
  Commit(text);
}

void TypedKeyboardBase::Backspace() {
  // A numeric keyboard that takes no characters has no single digit to remove, so the whole value
  // is cleared.
  if (!TakesCharacters() && IsNumericEdit()) {
    Clear();
    return;
  }
  if (!IsNumericEdit()) {
    // The character before the cursor goes.
    if (m_input.empty() || m_cursor == 0) return;
    const uint32_t cursor = std::min<uint32_t>(m_cursor, uint32_t(m_input.size()));
    const std::string text = cursor == m_input.size() ? KPN::Utility::Utf8RemoveLast(m_input)
                                                      : KPN::Utility::Utf8RemoveBefore(m_input, cursor);
    // The cursor moves back by the bytes that went, not by one, since a character can have
    // several. In "aéb" with the cursor at 3, the two bytes of é go and the cursor lands on 1.
    const uint32_t removed = uint32_t(m_input.size() - text.size());
    m_firstKeyReplaces = false;
    Commit(text);
    m_cursor = cursor - removed;
    return;
  }
  std::string text = m_input;
  if (!text.empty()) {
    text = KPN::Utility::Utf8RemoveLast(text);
    // A separator left at the end goes together with its last decimal: "1.2" becomes "1", not
    // "1.". A floating-point text is left to ApplyFixedPoint, which shifts "1.25" to "0.12".
    if (!text.empty() && IsNumericEdit() && IsSeparator(text.back()) && !m_editValue->IsFloatingPoint())
      text.pop_back();
  }
  ApplyFixedPoint(text);
  // Once nothing but zeros is left, the minus goes as well: "-5" becomes "-" and then "0", and
  // with two decimals "-0.05" ends as "0.00".
  if (IsNumericEdit() && (text.empty() || text == "-" || IsZeroText(text))) {
    text = "0";
    ApplyFixedPoint(text);
    m_signPending = false;
  }
  m_firstKeyReplaces = false;
  Commit(text);
}

void TypedKeyboardBase::Clear() {
  m_signPending = false;
  m_firstKeyReplaces = false;
  Commit(IsNumericEdit() ? ClearedText() : std::string());
}

void TypedKeyboardBase::Sign() {
  if (!IsNumericEdit()) {
    // A string takes the minus as a character; the display follows the
    // text that was parsed.
    InputChar("-");
    return;
  }
  const DisplayableValue* source = GetSourceFormatter();
  // The source is asked first, because it is the source that has to take the number in the end;
  // the edit value answers just when there is none.
  const bool isSigned = source && source->GetValue() ? source->GetValue()->IsSigned() : m_editValue->IsSigned();
  if (!isSigned || !AllowsNegative()) return;
  if (m_firstKeyReplaces) {
    // Before the first digit the sign waits for it.
    m_signPending = !m_signPending;
    // Set directly and not through Commit, which would read m_input back from the number, and an
    // integer zero has no sign to give back. m_firstKeyReplaces stays true, so InputChar still
    // starts afresh, with the minus in front. Pressing the sign again takes it back.
    m_input = m_signPending ? "-0" : "0";
    ApplyFixedPoint(m_input);
    m_display = m_input;
    NotifyEditValue();
    return;
  }
  std::string text = m_input;
  if (!text.empty() && text[0] == '-') {
    text.erase(0, 1);
    m_signPending = false;
  } else {
    text.insert(0, "-");
    m_signPending = true;
  }
  Commit(text);
}

void TypedKeyboardBase::SetString(const std::string& text) {
  if (m_textInput && IsNumericEdit()) return;
  std::string cut = text;
  const DisplayableValue* source = GetSourceFormatter();
  // A text too long for the bound string loses whole characters from its end until it fits. The
  // test for an empty text ends the loop even if nothing fits.
  if (source && source->GetValue() && source->GetValue()->IsString())
    while (!cut.empty() && !FitsMaxLength(cut)) cut = KPN::Utility::Utf8RemoveLast(cut);
  m_firstKeyReplaces = false;
  Commit(cut);
}

void TypedKeyboardBase::SetValue(float value) {
  if (!IsNumericEdit()) return;
  m_editValue->Set(value);
  m_signPending = value < 0;
  m_firstKeyReplaces = false;
  // The text comes from the formatter after the value is set, so m_input follows the format and
  // not the float as passed.
  Commit(m_edit->GetText(true));
}

bool TypedKeyboardBase::Step(bool up, bool byOne, bool immediate) {
  if (!IsNumericEdit()) return false;
  const uint8_t f = Format();
  const uint32_t step = byOne ? 1 : 10;
  // The limit check of the edit value is on just while the step is written; the earlier setting is
  // kept and put back afterwards.
  const bool check = m_editValue->EnableLimitCheck(true);
  switch (WideOf(m_dataType)) {
    case Wide::Unsigned:
    case Wide::Bool: {
      std::uint64_t v = m_editValue->GetUInt64();
      // BCD digits are stepped as a binary number and turned back, so that 0x19 up by one becomes
      // 0x20 and not 0x1A.
      if (f == NumberFormat::Bcd) v = KPN::Utility::BcdToBinary(v);
      // No wrap below zero.
      if (!up && v < step) break;
      v = up ? v + step : v - step;
      if (f == NumberFormat::Bcd) v = KPN::Utility::BinaryToBcd(v);
      // Carried after the step, since only then can a time field have left its range: 1255 and ten
      // more give 1265, which becomes 1305.
      v = CarryTime<std::uint64_t>(v, f, up);
      m_editValue->Set(v);
      break;
    }
    case Wide::Signed: {
      std::int64_t v = m_editValue->GetInt64();
      if (f == NumberFormat::Bcd) v = KPN::Utility::BcdToBinary(v);
      v = up ? v + step : v - step;
      if (f == NumberFormat::Bcd) v = KPN::Utility::BinaryToBcd(v);
      v = CarryTime<std::int64_t>(v, f, up);
      m_editValue->Set(v);
      break;
    }
    default: m_editValue->Set(m_editValue->GetDouble() + (up ? double(step) : -double(step))); break;
  }
  m_editValue->EnableLimitCheck(check);
  ClampStep();
  m_edit->raw = IsTimeFormat(f);
  Commit(m_edit->GetText(true));
  // A step reaches the target's display at once just for an inline keyboard with a target, and
  // when the caller asks for it.
  if (IsInline() && GetTarget() && immediate) WriteToTarget();
  return true;
}

void TypedKeyboardBase::SyncBackspace() { Backspace(), WriteToTarget(); }
void TypedKeyboardBase::SyncSign() { Sign(), WriteToTarget(); }
void TypedKeyboardBase::SyncClear() { Clear(), WriteToTarget(); }
void TypedKeyboardBase::SyncInputChar(const std::string& c) { InputChar(c), WriteToTarget(); }

// Only has the target show the edit formatter; the source is written by WriteToSource when the
// input is confirmed.
void TypedKeyboardBase::WriteToTarget() {
  if (GetTarget()) GetTarget()->ShowEditFormatter(m_edit.get());
}

bool TypedKeyboardBase::HasOpenLimit() const {
  const DisplayableValue* source = GetSourceFormatter();
  Limits limits{};
  if (!source || !source->GetValue() || !LimitsOf(*source->GetValue(), limits)) return false;
  switch (source->GetValue()->GetDataType()) {
    case DataModel::TypeUInt64: return limits.lowU == 0 || limits.highU == std::numeric_limits<std::uint64_t>::max();
    case DataModel::TypeInt64:
      return limits.lowS == std::numeric_limits<std::int64_t>::min() ||
             limits.highS == std::numeric_limits<std::int64_t>::max();
    case DataModel::TypeDouble:
      return limits.lowD == std::numeric_limits<double>::min() || limits.highD == std::numeric_limits<double>::max();
    default: return false;
  }
}

// True when a minus is waiting but the text, such as "0" or "0.00", does not show it. An empty
// text counts as zero, while "-0" already shows its sign and gives false.
bool TypedKeyboardBase::IsNegativeZero(const std::string& text) const {
  return m_signPending && IsNumericEdit() && IsZeroText(text) && (text.empty() || text[0] != '-');
}

// Brings a stepped value back to the limit it passed, without a message, unlike ClampToLimits. The
// caller has to run Commit afterwards, as just the edit value changes here and not the text.
void TypedKeyboardBase::ClampStep() {
  if (!m_lowLimit || !ChecksLimits()) return;
  // A limit taken from another tag may have changed meanwhile.
  UpdateLimits();
  const Value* low = m_lowLimit->GetValue();
  const Value* high = m_highLimit->GetValue();
  // Compared in the type of the value's family, because large 64-bit integers would lose digits as
  // doubles and two different numbers could look equal.
  switch (WideOf(m_dataType)) {
    case Wide::Signed:
      if (m_editValue->GetInt64() < low->GetInt64())
        low->AssignTo(*m_editValue);
      else if (m_editValue->GetInt64() > high->GetInt64())
        high->AssignTo(*m_editValue);
      break;
    case Wide::Unsigned:
    case Wide::Bool:
      if (m_editValue->GetUInt64() < low->GetUInt64())
        low->AssignTo(*m_editValue);
      else if (m_editValue->GetUInt64() > high->GetUInt64())
        high->AssignTo(*m_editValue);
      break;
    default:
      if (m_editValue->GetDouble() < low->GetDouble())
        low->AssignTo(*m_editValue);
      else if (m_editValue->GetDouble() > high->GetDouble())
        high->AssignTo(*m_editValue);
      break;
  }
}

// Returns true when the value is within its limits or is not checked. Otherwise it reports the
// error, puts the violated limit into the edit value and returns false, so that Confirm stops
// before writing and the operator sees the corrected number.
bool TypedKeyboardBase::ClampToLimits() {
  if (!m_lowLimit || !ChecksLimits()) return true;
  UpdateLimits();
  // The limits are compared in the units of the input.
  const Value* low = m_lowLimit->GetValue();
  const Value* high = m_highLimit->GetValue();
  const ValueFormatter* violated = nullptr;
  switch (WideOf(m_dataType)) {
    case Wide::Signed:
      if (m_editValue->GetInt64() < low->GetInt64())
        violated = m_lowLimit.get();
      else if (m_editValue->GetInt64() > high->GetInt64())
        violated = m_highLimit.get();
      break;
    case Wide::Unsigned:
    case Wide::Bool:
      if (m_editValue->GetUInt64() < low->GetUInt64())
        violated = m_lowLimit.get();
      else if (m_editValue->GetUInt64() > high->GetUInt64())
        violated = m_highLimit.get();
      break;
    default:
      if (m_editValue->GetDouble() < low->GetDouble())
        violated = m_lowLimit.get();
      else if (m_editValue->GetDouble() > high->GetDouble())
        violated = m_highLimit.get();
      break;
  }
  if (!violated) return true;
  // The message is put together first, because Commit below overwrites the m_input that it quotes.
  SystemMessage::Error("The value " + m_input + " is outside its limits (" + m_lowLimit->GetText(true) + " to " +
                           m_highLimit->GetText(true) + ") !",
                       SystemMessage::ActionContinue);
  violated->GetValue()->AssignTo(*m_editValue);
  m_signPending = false;
  Commit(m_edit->GetText(true));
  // The limit now shown is a proposal: the next digit replaces it instead of being added to it.
  m_firstKeyReplaces = true;
  return false;
}

bool TypedKeyboardBase::AllowsNegative() {
  if (!m_lowLimit || !ChecksLimits()) return true;
  UpdateLimits();
  // Compared as shown: a conversion of negative factor turns the tag's
  // positive limits into negative numbers on the keyboard.
  const std::string low = m_lowLimit->GetText(true), high = m_highLimit->GetText(true);
  // One limit shown with a minus is enough. Limits of -10 to 100 accept the sign and 0 to 100
  // refuse it, but the latter accept it when a factor of -1 shows 100 as -100.
  return (!low.empty() && low[0] == '-') || (!high.empty() && high[0] == '-');
}

bool TypedKeyboardBase::Confirm(bool write) {
  DisplayableValue* source = GetSourceFormatter();
  // With nothing to write the confirmation counts as successful and neither source nor target is
  // touched.
  if (!write || !source) return true;
  if (IsNumericEdit()) {
    // Typed as text: exactly the decimals of the format, without a point.
    if (m_textInput && !m_editValue->IsFloatingPoint()) {
      std::string text = m_input;
      const unsigned d = m_edit->GetDecimalPlaces();
      const std::size_t p = text.find_first_of(".:");
      std::string decimals;
      if (p != std::string::npos) {
        decimals = text.substr(p + 1);
        text.erase(p);
      }
      // Padding with zeros gives the digits their place value before the point is dropped: with
      // two decimals, "12.5" becomes "12" and "50" and is parsed as 1250, and "12" becomes 1200.
      // Without it, "12.5" would be read as 125, a tenth of the number meant.
      decimals.resize(d, '0');
      const bool raw = m_edit->raw;
      // Raw parsing takes the digits as they are. The former setting is put back, since the later
      // reads of the text depend on it.
      m_edit->raw = true;
      m_edit->SetText(text + decimals);
      m_edit->raw = raw;
      m_input = m_edit->GetText(true);
    }
    if (!ClampToLimits()) return false;
    // Comes after the limits, so the seconds are tested on the value that would be written. With
    // two digits to a field, 1275 has 75 seconds and is refused.
    if (ChecksTime() && Format() == NumberFormat::MinSec && m_editValue->GetInt64() % 100 >= 60) return false;
  }
  WriteToSource();
  if (GetTarget()) GetTarget()->ShowOwnValue();
  return true;
}

bool TypedKeyboardBase::WriteToSource() {
  DisplayableValue* source = GetSourceFormatter();
  if (!source) return false;
  std::string text;
  if (!IsNumericEdit()) {
    text = m_input;
  } else {
    // raw is changed for this one read and then put back, so writing leaves the edit formatter as
    // it was. For other formats than times it is switched off here.
    const bool raw = m_edit->raw;
    m_edit->raw = IsTimeFormat(Format());
    text = m_edit->GetText(true);
    m_edit->raw = raw;
  }
  // The tag's formatter reads the text as the operator sees it (a time as
  // its fields), so the tag gets its own units.
  return Writer()(*source, text);
}

bool TypedKeyboardBase::TranslateKey(char32_t c, KeyFunction& out) const {
  const uint16_t id = GetEffectiveKeyboardId();
  const bool numeric = id == kNumeric || id == kNumericSigned || id == kIncDec || id == kIncDecSigned ||
                       id == kTextNumber || id == kSystemNumeric || id == kSystemTextNumber;
  // Numeric keyboards let through Esc (27), Enter (13), Backspace (8), the minus, the point and
  // the digits. False tells the caller that the key has no function here.
  if (numeric && !(c == 27 || c == 13 || c == 8 || c == '-' || c == '.' || (c >= '0' && c <= '9'))) return false;
  if (c == '-') {
    out.character = PackUtf8(c);
    // The stepping keyboards are numeric too but missing from this list, so their minus gets the
    // same function id as on a text keyboard.
    const bool signKey =
        id == kNumeric || id == kNumericSigned || id == kTextNumber || id == kSystemNumeric || id == kSystemTextNumber;
    out.id = signKey ? 0x41C : 0x4AC;
    return true;
  }
  return Keyboard::TranslateKey(c, out);
}

void TypedKeyboardBase::ResetForReuse() {
  Keyboard::ResetForReuse();
  // A minus still waiting must not end up in front of the next input.
  m_signPending = false;
}

// Turns the C++ type into the data type code by which WideOf picks the edit value.
// CreateKeyboardByDataType maps the same codes back to types, so both lists have to agree. A type
// that is not listed gets 12, the code for double.
template <class T>
TypedKeyboard<T>::TypedKeyboard(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                                const CGUIRect& rect, uint16_t keyboardId, uint8_t inputType, KeyboardTargetAbs* target,
                                DisplayableValue* source)
    : TypedKeyboardBase(parent, environment, host, rect, keyboardId, inputType, target, source,
                        std::is_same<T, bool>::value             ? 2
                        : std::is_same<T, std::string>::value    ? 13
                        : std::is_same<T, signed char>::value    ? 3
                        : std::is_same<T, short>::value          ? 4
                        : std::is_same<T, int>::value            ? 5
                        : std::is_same<T, std::int64_t>::value   ? 6
                        : std::is_same<T, unsigned char>::value  ? 7
                        : std::is_same<T, unsigned short>::value ? 8
                        : std::is_same<T, unsigned int>::value   ? 9
                        : std::is_same<T, std::uint64_t>::value  ? 10
                        : std::is_same<T, float>::value          ? 11
                                                                 : 12) {}

// The constructor template is defined in this source file, so other sources can link just the
// types instantiated here. A new type needs a line here, a code in the constructor and a case in
// CreateKeyboardByDataType.
template class TypedKeyboard<bool>;
template class TypedKeyboard<signed char>;
template class TypedKeyboard<short>;
template class TypedKeyboard<int>;
template class TypedKeyboard<std::int64_t>;
template class TypedKeyboard<unsigned char>;
template class TypedKeyboard<unsigned short>;
template class TypedKeyboard<unsigned int>;
template class TypedKeyboard<std::uint64_t>;
template class TypedKeyboard<float>;
template class TypedKeyboard<double>;
template class TypedKeyboard<std::string>;

// Returns null for a code without a case, so the caller has to test the result. That includes 1,
// although WideOf treats it as a bit. The caller owns the keyboard returned.
std::unique_ptr<TypedKeyboardBase> CreateKeyboardByDataType(uint8_t dataType, CGUICompositeObject* parent,
                                                            ProjectAbs* environment, ScreenContainerHostAbs* host,
                                                            const CGUIRect& rect, uint16_t keyboardId,
                                                            uint8_t inputType, KeyboardTargetAbs* target,
                                                            DisplayableValue* source) {
#define KAVENO_KEYBOARD(CODE, T)               \
  case CODE:                                   \
    return std::unique_ptr<TypedKeyboardBase>( \
        new TypedKeyboard<T>(parent, environment, host, rect, keyboardId, inputType, target, source));
  switch (dataType) {
    KAVENO_KEYBOARD(2, bool)
    KAVENO_KEYBOARD(3, signed char)
    KAVENO_KEYBOARD(4, short)
    KAVENO_KEYBOARD(5, int)
    KAVENO_KEYBOARD(6, std::int64_t)
    KAVENO_KEYBOARD(7, unsigned char)
    KAVENO_KEYBOARD(8, unsigned short)
    KAVENO_KEYBOARD(9, unsigned int)
    KAVENO_KEYBOARD(10, std::uint64_t)
    KAVENO_KEYBOARD(11, float)
    KAVENO_KEYBOARD(12, double)
    KAVENO_KEYBOARD(13, std::string)
    default: return nullptr;
  }
#undef KAVENO_KEYBOARD
}

std::unique_ptr<TypedKeyboardBase> CreateKeyboardForValue(DisplayableValue* source, CGUICompositeObject* parent,
                                                          ProjectAbs* environment, ScreenContainerHostAbs* host,
                                                          const CGUIRect& rect, uint16_t keyboardId, uint8_t inputType,
                                                          KeyboardTargetAbs* target) {
  // Without a source, code 3 is used, which creates a signed char keyboard.
  const uint8_t kind = source ? source->GetKind() : 3;
  return CreateKeyboardByDataType(kind, parent, environment, host, rect, keyboardId, inputType, target, source);
}

std::unique_ptr<TypedKeyboardBase> CreateKeyboardById(uint16_t keyboardId, uint8_t inputType, uint8_t dataType,
                                                      CGUICompositeObject* parent, ProjectAbs* environment,
                                                      ScreenContainerHostAbs* host, const CGUIRect& rect,
                                                      KeyboardTargetAbs* target, DisplayableValue* source) {
  // The mapped id just selects the class; the constructors receive keyboardId as it was passed in.
  // An id in none of the groups gets the generic keyboard, so the result is never null. The
  // alphanumeric keyboard is given 13 in place of dataType and therefore edits text for a numeric
  // source as well.
  const uint16_t id = Keyboard::MapKeyboardId(keyboardId, inputType);
  TypedKeyboardBase* made = nullptr;
  if (id == 65001 || id == 65002 || id == 65010)
    made = new NumericKeyboard(parent, environment, host, rect, keyboardId, inputType, target, source, dataType);
  else if (id == 65005 || id == 65006)
    made = new IncDecKeyboard(parent, environment, host, rect, keyboardId, inputType, target, source, dataType);
  else if (id == 65009 || id == 65012)
    made = new TextNumberKeyboard(parent, environment, host, rect, keyboardId, inputType, target, source, dataType);
  else if ((id >= 65200 && id <= 65203) || id == 65011)
    made = new AlphaNumericKeyboard(parent, environment, host, rect, keyboardId, inputType, target, source, 13);
  else
    made = new GenericKeyboard(parent, environment, host, rect, keyboardId, inputType, target, source, dataType);
  return std::unique_ptr<TypedKeyboardBase>(made);
}

}  // namespace Controls
}  // namespace KPN
