/*
 * Decodes each notification in full before anything changes, then queues the change as work in
 * which ApplyNotification carries it out on the manager. Depending on the operation, it works
 * through the control that shows the recipe, on the recipe data the manager has leased, or on
 * both, and either may be absent. The outcome is logged last.
 */
#include "recipe/rpc/ServiceHandlerKVB.h"

#include "recipe/RecipeControlAbs.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeManager.h"
#include "recipe/rpc/Client.h"
#include "rpc/Exception.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace Recipe {
namespace Rpc {

// Returns true on all three paths below, so a dropped notification shows in the log and not in the
// result.
bool ServiceHandlerKVB::Handle(int, Q2Q::Token, boost::asio::const_buffer payload) {
  Message notification;
  Q2Q::detail::MarshallReader reader(payload);
  try {
    if (!Read(reader, Direction::Notification, notification)) {
      KPN_LOG(kq::Logger::Log::Warning, "Recipe")
          << "Recipe notification " << unsigned(notification.operation) << " is not taken by a web process; dropped\n";
      return true;
    }
  } catch (const Q2Q::detail::MarshallReadBufferUnderflow&) {
    KPN_LOG(kq::Logger::Log::Warning, "Recipe")
        << "Recipe notification " << unsigned(notification.operation) << " ended early; dropped\n";
    return true;
  }
  // The link and the message are captured by copy and this handler is not, so the handler may be
  // gone when the work runs. The link is asked for its manager only then; without one the
  // notification has no effect.
  const boost::shared_ptr<ManagerLink> link = m_link;
  KPN::Utility::WorkQueue::Instance().Post([link, notification] {
    if (link->manager) ApplyNotification(*link->manager, notification);
  });
  return true;
}

namespace {

// The control's list selects the entry (and commits it into the control's
// recipe data); the copy mark goes.
void ShowSelection(RecipeControlAbs& control, std::uint16_t entry) {
  control.SelectEntry(entry);
  if (RecipeData* data = control.GetRecipeData()) {
    data->SelectEntry(entry);
    data->MarkCopied(-1, false);
  }
  control.Refresh();
}

void Report(RecipeManager& manager, const Message& n) {
  if (!KPN::Utility::IsLogOutputOpen()) return;
  std::string shown;
  // Looked up afresh after the change, so the text gives the control's entry with the notification
  // already applied.
  if (RecipeControlAbs* control = manager.GetControlRegistry().FindShown(n.recipe))
    shown = ", the recipe control shows '" + control->GetEntry(n.entry) + "'";
  KPN_LOG(kq::Logger::Log::Info, "Recipe") << "Recipe notification " << unsigned(n.operation) << " (recipe " << n.recipe
                                           << ", entry " << n.entry << ")" << shown << "\n";
}

}  // namespace

void ApplyNotification(RecipeManager& manager, const Message& n) {
  using namespace NotificationId;
  RecipeControlAbs* control = manager.GetControlRegistry().FindShown(n.recipe);
  switch (n.operation) {
    case UpdateLoadedRecipeKVB:
      if (RecipeData* data = manager.GetLeasedRecipeData(n.recipe)) data->SelectEntry(n.entry);
      if (control) ShowSelection(*control, n.entry);
      break;
    case UpdateRecipeControlsSelectionKVB:
      if (control) ShowSelection(*control, n.entry);
      break;
    case UpdateProtectionKVB:
      // The control's own data comes first; the leased data is changed only when no control is
      // shown or the shown one holds no data.
      if (control && control->GetRecipeData()) {
        control->GetRecipeData()->SetProtection(n.entry, 0);
        control->OnDataChanged();
      } else if (RecipeData* data = manager.GetLeasedRecipeData(n.recipe)) {
        data->SetProtection(n.entry, 0);
      }
      break;
    case UpdateRecipeCopyPositionKVB:
      if (control) {
        control->MarkEntry(n.entry);
      } else if (RecipeData* data = manager.GetLeasedRecipeData(n.recipe)) {
        data->MarkCopied(n.entry, false);
      }
      break;
    // Names and copies change the recipe data the controls hold; with none
    // held there is nothing to change here.
    case UpdateCopiedRecipeEntryKVB:
      if (manager.GetLeasedRecipeData(n.recipe)) manager.UpdateCopiedEntry(n.recipe, n.entry, n.target, n.text);
      if (control) control->OnDataChanged();
      break;
    case ChangeEntryNameKVB:
    case SaveRecipeEntryAsKVB:
      // The flag counts for ChangeEntryNameKVB only; a save-as passes false whatever the message
      // carries.
      if (manager.GetLeasedRecipeData(n.recipe))
        manager.UpdateEntryName(n.recipe, n.entry, n.text, n.operation == ChangeEntryNameKVB && n.flag != 0);
      if (control) control->OnDataChanged();
      break;
    case ShowRecipeErrorKVB:
      manager.ShowRecipeError(n.client, n.errorType, n.extra, n.text, n.code, n.secondText, n.shutDown != 0, true);
      break;
    case UpdateRecipeControlEntryNameKVB: {
      Tag::Rpc::SerializedValue value;
      value.tagId = n.tagId;
      value.bytes = n.tagBytes;
      // The tag takes the carried value before the manager is handed its id, so a read of the tag
      // from there on finds the new value.
      WriteValuesIntoTags({value}, false);
      manager.SaveAsRecipeEntryVar(n.recipe, n.entry, n.argument, n.tagId, false);
      break;
    }
    default: break;
  }
  Report(manager, n);
}

}  // namespace Rpc
}  // namespace Recipe
