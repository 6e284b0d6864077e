// The makers of the value controls that screen items ask for: the
// bargraphs, sliders and gauges of the project's screens.
#pragma once

#include "screen/items/ItemControlsAbs.h"

#include <boost/shared_ptr.hpp>

#include <string>

class GraphFactoryAbs;
class ProjectAbs;

namespace KPN {
namespace DeSer {
class ScreenEnvironmentAbs;
}  // namespace DeSer
}  // namespace KPN

namespace KPN {
namespace Controls {
class InfoTextSourceAbs;
class MediaEnvironmentAbs;
class ListPositions;
}  // namespace Controls
}  // namespace KPN

namespace Factory {

// The information texts of keyboards from the process's recipe controls
// (RecipeControlMakers.cpp).
KPN::Controls::InfoTextSourceAbs& RecipeInfoTexts();

// The one table of remembered selections and scroll offsets that every list
// control of every screen shares, keyed by the list's object index; it
// remembers and restores as the screen history's two flags say
// (ListControlMakers.cpp).
KPN::Controls::ListPositions& RememberedListPositions();

class ValueControlMakers : public KPN::DeSer::ItemControlsAbs {
 public:
  // environment: where the unit conversions and appearance layers come from
  // (none when null).
  explicit ValueControlMakers(KPN::DeSer::ScreenEnvironmentAbs* environment = nullptr) : m_environment(environment) {}

  // Refuses (logs and throws) a bargraph whose tag is unknown or not numeric.
  KPN::Controls::Control* MakeBargraph(const KPN::DeSer::ItemRecord& item, DisplayableValue*& value) override;
  // No slider (null) for a value that is not numeric.
  KPN::Controls::Control* MakeSlider(const KPN::DeSer::ItemRecord& item, DisplayableValue*& value) override;
  // Scrollable views and their pages (filled panels); children go into them.
  KPN::Controls::Control* MakeScrollView(const KPN::DeSer::ItemRecord& item, CGUICompositeObject*& inner) override;
  KPN::Controls::Control* MakePage(const KPN::DeSer::ItemRecord& item, CGUICompositeObject*& inner) override;
  // Refuses (logs and throws) a gauge whose tag is unknown or of a type its
  // kind does not show.
  KPN::Controls::Control* MakeGauge(const KPN::DeSer::ItemRecord& item, uint8_t kind,
                                    const std::vector<std::vector<uint8_t>>& scales) override;

  // List boxes in list mode (ListControlMakers.cpp).
  KPN::Controls::Control* MakeListBox(const KPN::DeSer::ItemRecord& item, const KPN::DeSer::ListBoxSets& sets) override;
  // Alarm list windows (ListControlMakers.cpp).
  KPN::Controls::Control* MakeAlarmList(const KPN::DeSer::ItemRecord& item,
                                        const std::vector<uint32_t>& idFilter) override;

  // Key buttons linked to a trend graph, the graph blocks' state values and
  // the linked text list of a graph's curves (GraphLinkMakers.cpp).
  void RegisterGraphButton(uint32_t graphId, uint32_t second, KPN::Controls::Button& button,
                           uint16_t functionId) override;
  Value* FindTrendValue(uint16_t id) override;
  KPN::Controls::Control* MakeLinkedTextList(const KPN::DeSer::ItemRecord& item,
                                             const KPN::Controls::VisualProperties& text) override;

  // Trend graphs over the project's graph blocks, drawn as the mode's graph
  // factory says (GraphControlMakers.cpp).
  KPN::Controls::Control* MakeTrendGraph(const KPN::DeSer::ItemRecord& item,
                                         const std::vector<uint8_t>& curves) override;
  void SetGraphSource(ProjectAbs* project, const boost::shared_ptr<GraphFactoryAbs>& factory) {
    m_graphProject = project;
    m_graphFactory = factory;
  }

  // Parameter lists and the sort and filter keys that show their state
  // (ParameterListMakers.cpp).
  KPN::Controls::Control* MakeParameterList(const KPN::DeSer::ItemRecord& item, const std::vector<uint16_t>& groups,
                                            const KPN::Controls::VisualProperties& normal,
                                            const KPN::Controls::VisualProperties& locked) override;
  void BindParameterListButton(uint32_t listId, KPN::Controls::Button& button, uint16_t functionId) override;

  // Recipe controls; none without the process's recipe manager
  // (RecipeControlMakers.cpp).
  KPN::Controls::Control* MakeRecipe(const KPN::DeSer::ItemRecord& item) override;

  // Webcams, video players and HTML viewers (MediaControlMakers.cpp); the
  // last two without native windows where the mode draws into none (web
  // processes).
  KPN::Controls::Control* MakeWebcam(const KPN::DeSer::ItemRecord& item) override;
  KPN::Controls::Control* MakeVideoPlayer(const KPN::DeSer::ItemRecord& item) override;
  KPN::Controls::Control* MakeHtmlViewer(const KPN::DeSer::ItemRecord& item) override;
  void SetNativeWindows(bool on) { m_nativeWindows = on; }

 private:
  KPN::DeSer::ScreenEnvironmentAbs* m_environment;
  ProjectAbs* m_graphProject = nullptr;
  boost::shared_ptr<GraphFactoryAbs> m_graphFactory;
  bool m_nativeWindows = true;
};

// Hands the media special functions the runtime as the process's video
// players and HTML viewers see it (MediaControlMakers.cpp); the project a
// function gives becomes its facade.
void InstallProcessMediaEnvironment();
// The folder of this process for the webcam frame files, as the file
// system names it (MediaControlMakers.cpp).
std::string WebcamFrameFolder();
// The video and page of help screens (kinds 4 and 5), over that project.
void InstallHelpMedia(ProjectAbs& project, bool nativeWindows);

}  // namespace Factory
