// The special functions that drive trends: navigation of a trend graph on
// the active screen (scroll, zoom, ruler, automatic scaling, autoscroll),
// start and stop of a graph block's recording, clearing its buffers, and
// saving, loading, viewing and deleting its archive files. The bodies find
// their target, check the parameters, record what is to be done and hand
// it over; the graph and the block's sampling thread do the work.
#pragma once

#include "sf/Confirmation.h"
#include "render/SpecialFunctionParam.h"

#include "platform/guikit/CGUIRect.h"

#include <boost/function.hpp>

#include <cstdint>
#include <string>

class GraphBlockManager;
class StringValue;

namespace KPN {
namespace Controls {
class TrendGraphAbs;
}
}  // namespace KPN

namespace Trend {
class GraphBlock;
}

namespace SF {

#define KAVENO_SF_GRAPH_BODY                                                                                         \
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, std::int16_t value, \
                  Caller caller, Completion& completion) const

// The trend graph of the object index on the active screen (the top popup,
// else the main screen; the header screen first) that has a data source;
// null otherwise.
typedef boost::function<KPN::Controls::TrendGraphAbs*(std::uint32_t index)> GraphFinder;
KPN::Controls::TrendGraphAbs* FindActiveGraph(std::uint32_t index);

// What the archive functions open on the GUI thread for the operator: the
// archive file selection on the block's archive-name value (keyboard
// false), or the alphanumeric keyboard 0xFEB0 on it (keyboard true),
// placed at the button's rectangle as it was when the function ran (null:
// no button). Nothing opens while none is set.
typedef boost::function<void(Trend::GraphBlock& block, const CGUIRect* anchor, bool keyboard)> ArchiveNameEntry;
void SetArchiveNameEntry(const ArchiveNameEntry& entry);

// Graph control functions: they act on the graph that FindActiveGraph (or
// the finder given) answers for the first parameter's number.
struct GraphControlFunction {
  explicit GraphControlFunction(const GraphFinder& find = &FindActiveGraph) : find(find) {}
  GraphFinder find;
};

#define KAVENO_SF_GRAPH_CONTROL(Name)                 \
  struct Name : GraphControlFunction {                \
    using GraphControlFunction::GraphControlFunction; \
    KAVENO_SF_GRAPH_BODY;                             \
  }

// By a percentage (lowest byte of the second number) of the visible range.
KAVENO_SF_GRAPH_CONTROL(ScrollLeft);
KAVENO_SF_GRAPH_CONTROL(ScrollRight);
KAVENO_SF_GRAPH_CONTROL(ScrollLeftRuler);
KAVENO_SF_GRAPH_CONTROL(ScrollRightRuler);
// The ruler by one sample.
KAVENO_SF_GRAPH_CONTROL(ScrollLeft1Ruler);
KAVENO_SF_GRAPH_CONTROL(ScrollRight1Ruler);
KAVENO_SF_GRAPH_CONTROL(ScrollToStart);
KAVENO_SF_GRAPH_CONTROL(ScrollToEnd);
KAVENO_SF_GRAPH_CONTROL(ScrollToStartRuler);
KAVENO_SF_GRAPH_CONTROL(ScrollToEndRuler);
// By the factor (lowest byte of the second number); 0 is refused with
// "Invalid zoomFactor".
KAVENO_SF_GRAPH_CONTROL(ZoomIn);
KAVENO_SF_GRAPH_CONTROL(ZoomOut);
KAVENO_SF_GRAPH_CONTROL(RestoreAutoScale);
KAVENO_SF_GRAPH_CONTROL(StartStopAutoscroll);

// Graph block functions: they act on the block of the first parameter's
// number.
struct GraphBlockFunction {
  explicit GraphBlockFunction(GraphBlockManager* blocks) : blocks(blocks) {}
  GraphBlockManager* blocks;
};

#define KAVENO_SF_GRAPH_BLOCK(Name)               \
  struct Name : GraphBlockFunction {              \
    using GraphBlockFunction::GraphBlockFunction; \
    KAVENO_SF_GRAPH_BODY;                         \
  }

// Value -1 (every button) toggles, 0 stops, others start.
KAVENO_SF_GRAPH_BLOCK(StartStopGraphBlock);
KAVENO_SF_GRAPH_BLOCK(ClearGraphBuffer);
KAVENO_SF_GRAPH_BLOCK(ClearViewerBuffer);
// The archive file selection, then load, delete or view.
KAVENO_SF_GRAPH_BLOCK(LoadArchiveFile);
KAVENO_SF_GRAPH_BLOCK(DeleteArchiveFile);
KAVENO_SF_GRAPH_BLOCK(ViewArchiveFile);
// The keyboard for the file name, then save.
KAVENO_SF_GRAPH_BLOCK(SaveArchiveFileAs);
// The file name from the string tag of the second number.
KAVENO_SF_GRAPH_BLOCK(LoadArchiveFileVar);
KAVENO_SF_GRAPH_BLOCK(SaveArchiveFileAsVar);
KAVENO_SF_GRAPH_BLOCK(ViewArchiveFileVar);

// The functions that may ask the operator first.
struct GraphConfirmingFunction {
  GraphConfirmingFunction(GraphBlockManager* blocks, const ConfirmationHelper& confirmation)
      : blocks(blocks), confirmation(confirmation) {}
  GraphBlockManager* blocks;
  ConfirmationHelper confirmation;
};

// Save under an automatic name, after the block's confirmation.
struct SaveArchiveFile : GraphConfirmingFunction {
  using GraphConfirmingFunction::GraphConfirmingFunction;
  KAVENO_SF_GRAPH_BODY;
};
// ConfirmGraphAction, run by the block when its archive name is written (first: the
// block id, second: the pending action) and again by the confirmation:
// asks for load, save as and delete when the block names a question, then
// hands the action to the block's sampling thread.
struct ConfirmGraphAction : GraphConfirmingFunction {
  using GraphConfirmingFunction::GraphConfirmingFunction;
  KAVENO_SF_GRAPH_BODY;
};

// The function name of a tag-driven archive function in its messages.
std::string ArchiveFunctionName(std::uint16_t id);

}  // namespace SF
