#include "sf/GraphFunctions.h"
#include "render/FunctionIds.h"

#include "controls/buttons/Button.h"
#include "controls/foundation/Control.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/graph/TrendGraphAbs.h"
#include "project/values/StringValue.h"
#include "screen/ScreenManager.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"
#include "trend/GraphBlockManager.h"
#include "utility/FixedPoint.h"
#include "utility/WorkQueue.h"

#include <mutex>

namespace SF {

namespace {

using KPN::Controls::TrendGraphAbs;
using KPN::Utility::Fixed16;

std::mutex entryLock;
ArchiveNameEntry nameEntry;

// 0.01 in 16.16 (raw 655, a little less than a hundredth): one static for
// the graph's steps and one for the ruler's, as each step is made.
Fixed16 Hundredth() {
  static const Fixed16 value = KPN::Utility::ToFixed16(0.01f);
  return value;
}
Fixed16 RulerHundredth() {
  static const Fixed16 value = KPN::Utility::ToFixed16(0.01f);
  return value;
}

// The step of a percentage function: the lowest byte of the second
// number, negative towards the left.
Fixed16 StepFraction(const Param& second, bool left, Fixed16 hundredth) {
  std::int16_t step = static_cast<std::int16_t>(second.GetNumber() & 0xFF);
  if (left) step = static_cast<std::int16_t>(-step);
  return KPN::Utility::Mul16(KPN::Utility::ToFixed16(int(step)), hundredth);
}

Trend::GraphBlock* FindBlock(GraphBlockManager* blocks, const Param& first) {
  return blocks ? blocks->FindGraphBlock(static_cast<std::uint16_t>(first.GetNumber() & 0xFFFF)) : nullptr;
}

// Opens the operator's name entry for the block on the GUI thread's next
// pass; the block is looked up again then.
void PostNameEntry(GraphBlockManager* blocks, std::uint16_t blockId, ButtonBase* button, bool keyboard) {
  // The button may be gone by then: its place is taken now.
  const bool placed = button != nullptr;
  const CGUIRect anchor = placed ? static_cast<CGUIObject*>(button)->GetAbsRect() : CGUIRect();
  KPN::Utility::WorkQueue::Instance().Post([blocks, blockId, placed, anchor, keyboard] {
    ArchiveNameEntry entry;
    {
      std::lock_guard<std::mutex> guard(entryLock);
      entry = nameEntry;
    }
    Trend::GraphBlock* block = blocks ? blocks->FindGraphBlock(blockId) : nullptr;
    if (entry && block) entry(*block, placed ? &anchor : nullptr, keyboard);
  });
}

// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t CountCharacters(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The file selection or keyboard functions: the archive name is emptied,
// the entry opens later, the action waits for the name.
bool AskForName(GraphBlockManager* blocks, std::uint16_t id, const Param& first, ButtonBase* button, bool keyboard) {
  Trend::GraphBlock* block = FindBlock(blocks, first);
  if (!block) return false;
  block->GetArchiveNameValue();
  block->SetArchiveRequest(id);
  PostNameEntry(blocks, block->GetId(), button, keyboard);
  return true;
}

// The name from the string tag of the second number; the name written into
// the block's archive name leads to 0xFF00.
bool NameFromTag(GraphBlockManager* blocks, std::uint16_t id, const Param& first, const Param& second) {
  Trend::GraphBlock* block = FindBlock(blocks, first);
  if (!block) return false;
  StringValue* name = block->GetArchiveNameValue();
  ValueManager* store = ValueManager::Instance();
  Value* tag = store ? store->GetValue(second.GetNumber()) : nullptr;
  if (!tag || !tag->IsString()) {
    SystemMessage::FunctionExecutionFailed(
        ArchiveFunctionName(id), "no string tag " + std::to_string(second.GetNumber()), SystemMessage::ActionContinue);
    return false;
  }
  const std::string text = static_cast<StringValue*>(tag)->GetText();
  if (CountCharacters(text) > name->GetSize()) {
    SystemMessage::FunctionExecutionFailed(ArchiveFunctionName(id),
                                           "'" + text + "' > " + std::to_string(name->GetSize()) + " characters",
                                           SystemMessage::ActionContinue);
    return false;
  }
  block->SetArchiveRequest(id);
  name->SetText(text);
  return true;
}

}  // namespace

TrendGraphAbs* FindActiveGraph(std::uint32_t index) {
  ScreenManager* manager = ScreenManager::Instance();
  KPN::Controls::ScreenContainer* screen = manager ? manager->GetForemostScreen() : nullptr;
  if (!screen) return nullptr;
  auto* graph = dynamic_cast<TrendGraphAbs*>(screen->FindGraph(static_cast<std::int32_t>(index)));
  return graph && graph->GetDataSource() ? graph : nullptr;
}

void SetArchiveNameEntry(const ArchiveNameEntry& entry) {
  std::lock_guard<std::mutex> guard(entryLock);
  nameEntry = entry;
}

std::string ArchiveFunctionName(std::uint16_t id) {
  switch (id) {
    case Ids::SaveArchiveFileAsVar:
    case Ids::SaveArchiveFileAsVarFromFullPath: return "<Save Archive File As>";
    case Ids::ViewArchiveFileVar:
    case Ids::ViewArchiveFileVarFromFullPath: return "<View Archive File>";
    default: return "<Load Archive File>";
  }
}

// ---------------------------------------------------------------- graph controls

namespace {

TrendGraphAbs* Find(const GraphFinder& find, const Param& first) { return find ? find(first.GetNumber()) : nullptr; }

// Runs the operation on the graph of the first parameter; false without one.
template <class Operation>
bool OnGraph(const GraphFinder& find, const Param& first, Operation operation) {
  TrendGraphAbs* graph = Find(find, first);
  if (!graph) return false;
  operation(*graph);
  return true;
}

}  // namespace

bool ScrollLeft::operator()(std::uint16_t, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                            Completion&) const {
  return OnGraph(find, first, [&](TrendGraphAbs& graph) { graph.Scroll(StepFraction(second, true, Hundredth()), 0); });
}

bool ScrollRight::operator()(std::uint16_t, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                             Completion&) const {
  return OnGraph(find, first, [&](TrendGraphAbs& graph) { graph.Scroll(StepFraction(second, false, Hundredth()), 0); });
}

bool ScrollLeftRuler::operator()(std::uint16_t, const Param& first, const Param& second, ButtonBase*, std::int16_t,
                                 Caller, Completion&) const {
  return OnGraph(find, first,
                 [&](TrendGraphAbs& graph) { graph.MoveRuler(StepFraction(second, true, RulerHundredth())); });
}

bool ScrollRightRuler::operator()(std::uint16_t, const Param& first, const Param& second, ButtonBase*, std::int16_t,
                                  Caller, Completion&) const {
  return OnGraph(find, first,
                 [&](TrendGraphAbs& graph) { graph.MoveRuler(StepFraction(second, false, RulerHundredth())); });
}

bool ScrollLeft1Ruler::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                  Completion&) const {
  return OnGraph(find, first, [&](TrendGraphAbs& graph) { graph.StepRuler(false); });
}

bool ScrollRight1Ruler::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                   Completion&) const {
  return OnGraph(find, first, [&](TrendGraphAbs& graph) { graph.StepRuler(true); });
}

bool ScrollToStart::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                               Completion&) const {
  return OnGraph(find, first, [&](TrendGraphAbs& graph) { graph.ScrollToStart(true, true); });
}

bool ScrollToEnd::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                             Completion&) const {
  return OnGraph(find, first, [&](TrendGraphAbs& graph) { graph.ScrollToEnd(); });
}

bool ScrollToStartRuler::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                    Completion&) const {
  return OnGraph(find, first, [&](TrendGraphAbs& graph) { graph.RulerToStart(); });
}

bool ScrollToEndRuler::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                  Completion&) const {
  return OnGraph(find, first, [&](TrendGraphAbs& graph) { graph.RulerToEnd(); });
}

namespace {

// The factor of a zoom function; 0 is refused.
bool ZoomFactor(const Param& second, int& factor) {
  factor = static_cast<int>(second.GetNumber() & 0xFF);
  if (factor != 0) return true;
  SystemMessage::Error("Invalid zoomFactor", SystemMessage::ActionContinue);
  return false;
}

}  // namespace

bool ZoomIn::operator()(std::uint16_t, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                        Completion&) const {
  TrendGraphAbs* graph = Find(find, first);
  int factor = 0;
  if (!graph || !ZoomFactor(second, factor)) return false;
  graph->Zoom(KPN::Utility::ReciprocalFixed16(factor), TrendGraphAbs::kNoPosition, TrendGraphAbs::kNoPosition);
  return true;
}

bool ZoomOut::operator()(std::uint16_t, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                         Completion&) const {
  TrendGraphAbs* graph = Find(find, first);
  int factor = 0;
  if (!graph || !ZoomFactor(second, factor)) return false;
  graph->Zoom(KPN::Utility::ToFixed16(factor), TrendGraphAbs::kNoPosition, TrendGraphAbs::kNoPosition);
  return true;
}

bool RestoreAutoScale::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                  Completion&) const {
  return OnGraph(find, first, [&](TrendGraphAbs& graph) { graph.SetAutoScale(true); });
}

bool StartStopAutoscroll::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                     Completion&) const {
  TrendGraphAbs* graph = Find(find, first);
  if (!graph) return false;
  const bool was = graph->GetAutoscroll();
  graph->SetAutoscroll(!was);
  if (!was) graph->RefreshTimeRange();
  return true;
}

// ---------------------------------------------------------------- graph blocks

bool StartStopGraphBlock::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t value,
                                     Caller, Completion&) const {
  if (!blocks) return false;
  return blocks->StartStopGraphBlock(static_cast<std::uint16_t>(first.GetNumber() & 0xFFFF), value, 1);
}

bool ClearGraphBuffer::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                  Completion&) const {
  Trend::GraphBlock* block = FindBlock(blocks, first);
  if (!block) {
    SystemMessage::Error("Could not clear buffer: GraphBlock not found", SystemMessage::ActionContinue);
    return false;
  }
  block->ClearBuffer();
  return true;
}

bool ClearViewerBuffer::operator()(std::uint16_t, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                                   Completion&) const {
  Trend::GraphBlock* block = FindBlock(blocks, first);
  if (!block) {
    SystemMessage::Error("Could not clear view buffer: GraphBlock not found", SystemMessage::ActionContinue);
    return false;
  }
  block->ClearViewerBuffer();
  return true;
}

bool LoadArchiveFile::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase* button, std::int16_t,
                                 Caller, Completion&) const {
  return AskForName(blocks, id, first, button, false);
}

bool DeleteArchiveFile::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase* button, std::int16_t,
                                   Caller, Completion&) const {
  return AskForName(blocks, id, first, button, false);
}

bool ViewArchiveFile::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase* button, std::int16_t,
                                 Caller, Completion&) const {
  return AskForName(blocks, id, first, button, false);
}

bool SaveArchiveFileAs::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase* button, std::int16_t,
                                   Caller, Completion&) const {
  return AskForName(blocks, id, first, button, true);
}

bool LoadArchiveFileVar::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*,
                                    std::int16_t, Caller, Completion&) const {
  return NameFromTag(blocks, id, first, second);
}

bool SaveArchiveFileAsVar::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*,
                                      std::int16_t, Caller, Completion&) const {
  return NameFromTag(blocks, id, first, second);
}

bool ViewArchiveFileVar::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*,
                                    std::int16_t, Caller, Completion&) const {
  return NameFromTag(blocks, id, first, second);
}

bool SaveArchiveFile::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button,
                                 std::int16_t, Caller, Completion&) const {
  Trend::GraphBlock* block = FindBlock(blocks, first);
  if (!block) return false;
  block->SetArchiveRequest(Ids::SaveArchiveFile);
  if (!confirmation.Ask(block->GetConfirmationId(Trend::GraphBlock::ConfirmSaveAuto), id, button, first, second))
    block->RequestArchiveJob();
  return true;
}

bool ConfirmGraphAction::operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button,
                                    std::int16_t, Caller, Completion&) const {
  Trend::GraphBlock* block = FindBlock(blocks, first);
  if (!block) return false;
  int question = -1;
  switch (second.GetNumber() & 0xFFFF) {
    case Ids::LoadArchiveFile: question = Trend::GraphBlock::ConfirmLoad; break;
    case Ids::SaveArchiveFileAs: question = Trend::GraphBlock::ConfirmSaveAs; break;
    case Ids::DeleteArchiveFile: question = Trend::GraphBlock::ConfirmDelete; break;
    default: break;
  }
  if (question < 0 || !confirmation.Ask(block->GetConfirmationId(question), id, button, first, second))
    block->RequestArchiveJob();
  return true;
}

}  // namespace SF
