#pragma once
// The hook by which a subsystem connects a command of the main menu without
// editing app/: its registration function (called by the program's main before
// the main window loads) registers the command's action under the menu item's
// name, or under the item's caption path:
//
//     app::registerMenuCommand("count_Month", [] { analysis::count_Month(); });
//     app::registerMenuCommand("客户评估/营业额统计/按月统计", [] { ... });   // the same item
//
// A registered action replaces the main window's own command for that item
// (the window commands are built into MDIForm1 and
// run only while nothing is registered for them). An item with neither does
// nothing when chosen. The action runs like every menu command: a run-time
// error that it does not handle itself is shown with its description.
//
// The window commands of MDIForm1 open their windows by form name through
// forms::registerForm (platform/forms/form.h): registering a form is enough to
// connect "全部客户资料显示", "库存显示" and the like; they do nothing while
// their window is not registered.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

using MenuCommand = std::function<void()>;

// key: the item's name ("count_Month") or its caption path joined by "/"
// ("客户评估/营业额统计/按月统计"). A second registration under the same key
// replaces the first.
void registerMenuCommand(const std::string& key, MenuCommand command);
// The action registered for an item, looked up by its name first and then by
// its caption path; nullptr when none.
const MenuCommand* registeredMenuCommand(std::string_view itemName, std::string_view captionPath);
// Forgets every registration (for tests).
void clearMenuCommands();

// One item of the menu tree, for readers and tests.
struct MenuItemInfo {
    std::string name;         // "count_Month"
    std::string caption;      // "按月统计"; "-" for a separator
    std::string captionPath;  // "客户评估/营业额统计/按月统计"
    int depth;                // 0 for the items of the menu bar
    bool hasSubmenu;
};
// The whole tree, top to bottom, in the menu's own order.
const std::vector<MenuItemInfo>& menuTree();

}  // namespace app
