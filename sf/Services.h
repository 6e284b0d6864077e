// The runtime services that special functions are bound to, declared for
// the headers that only hold pointers to them.
#pragma once

class ConfigAbs;
class ConversionTable;
class GraphBlockManager;
class ProjectAbs;
class RecipeManager;
class ScreenManagerAbs;
class ScriptManagerAbs;
class Value;
namespace Alarm {
class ServiceAbs;
}
namespace KPN {
namespace Print {
class PrinterAbs;
}
namespace Touch {
class Touchscreen;
}
}  // namespace KPN
namespace UL {
class UserLogger;
}
namespace Wnd {
class Window;
}
