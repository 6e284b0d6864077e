#pragma once
// The type ids of the screen items a screen file lists: which creator reads
// an item's record and which control it makes.

#include <cstdint>

namespace KPN {
namespace DeSer {
namespace ItemType {

constexpr std::uint16_t Line = 2;
constexpr std::uint16_t Rectangle = 3;
constexpr std::uint16_t RoundedRectangle = 4;
constexpr std::uint16_t Ellipse = 5;
constexpr std::uint16_t Polygon = 6;
constexpr std::uint16_t StaticText = 7;
constexpr std::uint16_t Image = 8;
constexpr std::uint16_t ScreenButton = 1000;
constexpr std::uint16_t BitButton = 1001;
constexpr std::uint16_t ValueButton = 1002;
constexpr std::uint16_t MultiStateIndicator = 1003;
constexpr std::uint16_t ValueDisplay = 1004;
constexpr std::uint16_t ValueInput = 1005;
constexpr std::uint16_t Bargraph = 1006;
constexpr std::uint16_t TrendGraph = 1007;
constexpr std::uint16_t Recipe = 1008;
constexpr std::uint16_t AlarmList = 1009;
constexpr std::uint16_t EntryField = 1010;  // a value entry button with its keyboard
constexpr std::uint16_t Clock = 1011;
constexpr std::uint16_t HelpButton = 1012;
constexpr std::uint16_t HelpScreen = 1013;
constexpr std::uint16_t ParameterList = 1014;
constexpr std::uint16_t Webcam = 1015;
constexpr std::uint16_t Slider = 1016;
constexpr std::uint16_t Gauge = 1017;
constexpr std::uint16_t SlideInButton = 1019;
constexpr std::uint16_t ScrollableView = 1020;
constexpr std::uint16_t VideoPlayer = 1021;
constexpr std::uint16_t ListBox = 1022;
constexpr std::uint16_t HtmlViewer = 1023;
constexpr std::uint16_t Page = 1024;
constexpr std::uint16_t PopupButton = 1025;
constexpr std::uint16_t LinkedTextList = 1027;
constexpr std::uint16_t KeyButton = 2000;

}  // namespace ItemType
}  // namespace DeSer
}  // namespace KPN
