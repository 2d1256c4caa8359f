#pragma once
// The main window's 53 actions (numbered 1 to 54 without 48): captions, what each does,
// where the menu bar and the tool bars show it, and which actions are enabled by the
// access level and the operating mode. Enabling only ever adds actions during a run.

#include <set>
#include <string>
#include <vector>

namespace zt {

struct Addresses;

enum class ActionKind {
    OpenWindow,        // hide the main window and show the module's window
    ReCheck,           // run the access check again
    Exit,              // end the program
    WebPage,           // open an address in the default browser
    ProtocolCreation,  // create the testing system's protocols
    LocalBaseFirst,    // check LocalBase.mdb, then open the module's window
    NewsArchive,       // open the news archive in its archive mode
    Nothing,           // an action without effect
};

struct MainAction {
    int number;
    const char* caption;
    const char* category;        // menu of the menu bar; nullptr: not in the menu
    bool hiddenInMenu;           // in the menu but invisible
    ActionKind kind;
    bool always;                 // enabled from the start
    bool local;                  // enabled by the sign-in in the local mode
    bool student;                // enabled in student mode
    const char* menuCaption;     // caption in the menu when it differs, else nullptr
    const char* studentCaption;  // caption on the student tool bar, else nullptr
};

// A menu of the menu bar: its title and its action numbers, 0 for a separator.
struct MainMenu {
    const char* title;
    std::vector<int> items;
};

class MainActions {
public:
    static constexpr int Count = 53;
    static constexpr int Separator = 0;

    // Every action in number order.
    static const std::vector<MainAction>& all();
    // The action with this number; throws std::out_of_range for 48 and unknown numbers.
    static const MainAction& byNumber(int number);

    // The menus of the menu bar, left to right, with their items in order.
    static const std::vector<MainMenu>& menus();
    // The main tool bar (icons only) and the student tool bar, 0 for a separator.
    static const std::vector<int>& toolBar();
    static const std::vector<int>& studentToolBar();
    // Action 8 is on the student tool bar but hidden there.
    static bool hiddenOnStudentBar(int number) { return number == 8; }

    // Enabled from the start.
    static std::set<int> alwaysEnabled();
    // Enabled by a remote sign-in at this numeric access level (text, as the session
    // holds it; a level that is not a number enables nothing); remote is true when the
    // operating mode is "Удаленная".
    static std::set<int> enabledBySignIn(const std::string& level, bool remote);
    // The order-exchange actions ("Обмен учебными продуктами (в оптимизации)" and
    // "Формирование и получение учебных продуктов"): in no menu and never enabled, unless
    // the branch uses order exchange (setting OrderExchange). Then the sign-in that enables
    // "Загрузка учебных продуктов" (a level above 2) enables them, and they stand in its
    // menu after it.
    static const std::set<int>& orderExchangeActions();
    static std::set<int> enabledByOrderExchange(const std::string& level, bool orderExchange);
    static constexpr int OrderExchangeMenuNeighbour = 12;
    // Enabled by the sign-in in the local mode.
    static std::set<int> enabledByLocalSignIn();
    // Enabled in student mode by the access check.
    static std::set<int> enabledForStudent();

    // The address a web-page action opens.
    static std::string webAddress(int number, const Addresses& addresses);
};

}  // namespace zt
