/*
 * Holds the main window's fixed table of actions and derives from it the menus, the tool bars, the
 * web addresses and the sets of action numbers enabled in each sign-in state. The always, local
 * and student flags are read from the table by numbersWhere. Sign-in level access comes from
 * hand-kept number sets, checked with AccessCheck::levelAbove and the remote mode. Callers combine
 * the returned sets; the only state kept is the function-local statics, built on first use.
 */
#include "shell/core/MainActions.h"

#include <stdexcept>

#include "config/core/AccessCheck.h"
#include "config/core/Addresses.h"

namespace zt {
namespace {

// Menu titles. Each table row names its menu with one of these, and menus() uses the same
// constants, so the titles match.
constexpr const char* Main = "Главное";
constexpr const char* Student = "Зарвел-Студент";
constexpr const char* Zaduzu = "Zaduzu";
constexpr const char* Questionnaire = "Анкетирование";
constexpr const char* IndPlan = "Индплан";
constexpr const char* Transport = "Транспорт";
constexpr const char* Administration = "Администрирование";
constexpr const char* Reference = "Справочная";

using K = ActionKind;
// Named booleans keep the positional row fields readable. Each row gives the number, caption,
// menu, the hidden flag, kind, the always flag, the local flag, the student flag, then two
// optional texts that are nullptr when unset.
constexpr bool Hidden = true, Shown = false;
constexpr bool Always = true, Rule = false;
constexpr bool Local = true, NotLocal = false;
constexpr bool Stud = true, NotStud = false;

// The numbers are not contiguous: 48 is absent, so byNumber(48) throws. Rows with a null menu,
// such as 13, 42 and 47, appear in no menu of menus().
const std::vector<MainAction> Actions{
    {1, "Настройки программы", Main, Shown, K::OpenWindow, Always, NotLocal, NotStud, nullptr, nullptr},
    {2, "Лог действий", Main, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr, nullptr},
    {3, "Обновить соединение с сервером", Main, Shown, K::ReCheck, Always, NotLocal, NotStud, nullptr, nullptr},
    {4, "Проверить обновление", Main, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {5, "Уведомления", Main, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {6, "Выход", Main, Shown, K::Exit, Always, NotLocal, NotStud, nullptr, nullptr},
    {7, "Просмотр ошибок", Student, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {8, "Просмотр оценок", Zaduzu, Shown, K::OpenWindow, Rule, Local, Stud, nullptr, "Оценки из Zaduzu"},
    {9, "Создание протоколов", Zaduzu, Shown, K::ProtocolCreation, Rule, Local, NotStud, nullptr, nullptr},
    {10, "Удаление не пройденных занятий", Questionnaire, Hidden, K::Nothing, Rule, Local, NotStud, nullptr, nullptr},
    {11, "Распределение учебных продуктов", Zaduzu, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {12, "Загрузка учебных продуктов", Zaduzu, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr, nullptr},
    {13, "Обмен учебными продуктами (в оптимизации)", nullptr, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr,
     nullptr},
    {14, "Очистить индплан студенту", IndPlan, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {15, "Обслуживание баз", Administration, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {16, "Восстановить базы из бэкапа", Administration, Shown, K::LocalBaseFirst, Rule, Local, NotStud, nullptr,
     nullptr},
    {17, "Установка скриптов...", Administration, Hidden, K::Nothing, Rule, Local, NotStud, nullptr, nullptr},
    {18, "Восстановить права по Карте ролей", Administration, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr,
     nullptr},
    {19, "Поиск студента или контракта", Reference, Hidden, K::Nothing, Rule, Local, NotStud, nullptr, nullptr},
    {20, "Узнать ключи филиала", Administration, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {21, "Сверить версии баз", Administration, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr, nullptr},
    {22, "Просмотр оценок в базе Progress", Reference, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {23, "Форум программы", Reference, Shown, K::WebPage, Always, NotLocal, NotStud, nullptr, nullptr},
    {24, "О программе...", Reference, Shown, K::OpenWindow, Always, NotLocal, NotStud, nullptr, nullptr},
    {25, "Формирование долгов по студенту", Reference, Shown, K::OpenWindow, Rule, Local, Stud,
     "Отчет академиских задолженностей студента", "Контроль успеваемости"},
    {26, "Форум Zivozi", Reference, Shown, K::WebPage, Always, NotLocal, NotStud, nullptr, nullptr},
    {27, "Страница FAQ от ОТП", Reference, Shown, K::WebPage, Always, NotLocal, NotStud, nullptr, nullptr},
    {28, "Сайт HelpDesk", Reference, Shown, K::WebPage, Always, NotLocal, NotStud, nullptr, nullptr},
    {29, "Телефонный справочник ЗРВ", Reference, Shown, K::WebPage, Always, NotLocal, NotStud, nullptr, nullptr},
    {30, "Цифровая библиотека", Administration, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {31, "Просмотр платежек", Student, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr, nullptr},
    {32, "Статистика заполнения контента", Zaduzu, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {33, "Печать платежки", Student, Hidden, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {34, "Просмотр тем курсовых и дипломнных работ", Reference, Shown, K::OpenWindow, Rule, Local, Stud, nullptr,
     "Просмотр тем курсовых  работ"},
    {35, "Результаты тестирования и анкетирования", Questionnaire, Shown, K::OpenWindow, Rule, Local, Stud, nullptr,
     "Результаты КМТ"},
    {36, "Локальная база...", Main, Shown, K::OpenWindow, Always, NotLocal, NotStud, nullptr, nullptr},
    {37, "Диагностика системы", Main, Shown, K::OpenWindow, Always, NotLocal, NotStud, nullptr, nullptr},
    {38, "Удаление листа ожидания", Zaduzu, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr, nullptr},
    {39, "Определение продукта", Reference, Hidden, K::Nothing, Always, NotLocal, NotStud, nullptr, nullptr},
    {40, "Групповое создание индплана", IndPlan, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {41, "Кошелек студента", Reference, Shown, K::WebPage, Always, NotLocal, NotStud, nullptr, nullptr},
    {42, "Формирование и получение учебных продуктов", nullptr, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr,
     nullptr},
    {43, "Просмотр лога транспорта", Transport, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr, nullptr},
    {44, "Просмотр пакетов транспорта", Transport, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr, nullptr},
    {45, "Настройка транспорта", Transport, Shown, K::Nothing, Always, NotLocal, NotStud,
     "Настройка транспорта (в разработке)", nullptr},
    {46, "Сверить версии программ", Administration, Shown, K::LocalBaseFirst, Rule, NotLocal, NotStud, nullptr,
     nullptr},
    {47, "", nullptr, Shown, K::Nothing, Rule, NotLocal, NotStud, nullptr, nullptr},
    {49, "Архив новостей", Main, Shown, K::NewsArchive, Rule, NotLocal, NotStud, nullptr, nullptr},
    {50, "Управление доступом в ZADUZU", Zaduzu, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr, nullptr},
    {51, "Мониторинг запущенных занятий в ZADUZU", Zaduzu, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr,
     nullptr},
    {52, "Просмотр учебных планов", Reference, Shown, K::OpenWindow, Rule, Local, NotStud, nullptr, nullptr},
    {53, "Подсчет раздачи по DC++", Main, Shown, K::OpenWindow, Rule, NotLocal, NotStud, nullptr, nullptr},
    {54, "Управление файлом ADL-поиска", Zaduzu, Shown, K::OpenWindow, Always, NotLocal, NotStud, nullptr, nullptr},
};

// The sign-in rules by level: above 2, above 3 and above 4, each without and with the
// condition that the operating mode is "Удаленная".
const std::set<int> Above2{2, 3, 4, 5, 6, 12, 19, 43, 44, 51, 52};
const std::set<int> Above2Remote{7, 31, 8, 9, 10, 11, 33, 20, 21, 22, 25, 32, 34, 35, 46, 47, 49};
const std::set<int> Above3{14, 38, 40, 30};
const std::set<int> Above3Remote{15, 16, 17, 18, 53};
// 18 is also in Above3Remote. At a level passing the above-4 check it is therefore enabled even
// when remote is false.
const std::set<int> Above4{18, 50};

// A pointer to a bool member lets this one scan serve the always, local and student flags; the
// std::set returns the numbers in ascending order.
std::set<int> numbersWhere(bool MainAction::*flag)
{
    std::set<int> numbers;
    for (const auto& action : Actions)
        if (action.*flag)
            numbers.insert(action.number);
    return numbers;
}

}  // namespace

const std::vector<MainAction>& MainActions::all() { return Actions; }

// Linear search; a number missing from the table throws out_of_range.
const MainAction& MainActions::byNumber(int number)
{
    for (const auto& action : Actions)
        if (action.number == number)
            return action;
    throw std::out_of_range("No main-window action " + std::to_string(number));
}

const std::vector<MainMenu>& MainActions::menus()
{
    // Separator is a marker value among the action numbers, and each list follows display order,
    // not number order (the main menu starts with 5, then 49). The list is built once, on first
    // call.
    static const std::vector<MainMenu> menus{
        {Main, {5, 49, 4, 2, 53, Separator, 3, 37, 1, 36, 6}},
        {Student, {7, 31, 33}},
        {Zaduzu, {8, 9, 51, 38, 50, Separator, 12, 54, 11, 32}},
        {Questionnaire, {35, 10}},
        {IndPlan, {40, 14}},
        {Transport, {43, 44, 45}},
        {Administration, {15, 18, 20, 21, 46, 16, 17, 30}},
        {Reference, {19, 34, 25, 52, 22, 39, Separator, 23, 26, 27, 28, 29, 41, 24}},
    };
    return menus;
}

const std::vector<int>& MainActions::toolBar()
{
    // The same action can be both in a menu and on the tool bar, for example 3, which is also in
    // the main menu.
    static const std::vector<int> bar{3,  1,         5,  Separator, 12, 11, 32,        Separator, 35,
                                      Separator, 40, 14, Separator, 15, 18, Separator, 25};
    return bar;
}

const std::vector<int>& MainActions::studentToolBar()
{
    // These are the four rows whose student flag is set, the same numbers that enabledForStudent
    // returns.
    static const std::vector<int> bar{8, 25, 35, 34};
    return bar;
}

std::set<int> MainActions::alwaysEnabled() { return numbersWhere(&MainAction::always); }

std::set<int> MainActions::enabledBySignIn(const std::string& level, bool remote)
{
    std::set<int> enabled;
    auto add = [&enabled](const std::set<int>& numbers) { enabled.insert(numbers.begin(), numbers.end()); };
    // Each check is tested separately and its sets are added to the result. A level passing only
    // the above-2 check with remote false yields just Above2; with remote true, Above2Remote is
    // added.
    if (AccessCheck::levelAbove(level, 2)) {
        add(Above2);
        if (remote)
            add(Above2Remote);
    }
    if (AccessCheck::levelAbove(level, 3)) {
        add(Above3);
        if (remote)
            add(Above3Remote);
    }
    // Above4 has no remote variant.
    if (AccessCheck::levelAbove(level, 4))
        add(Above4);
    return enabled;
}

const std::set<int>& MainActions::orderExchangeActions()
{
    static const std::set<int> numbers{13, 42};
    return numbers;
}

std::set<int> MainActions::enabledByOrderExchange(const std::string& level, bool orderExchange)
{
    // Actions 13 and 42 need both the order-exchange flag and a level passing the above-2 check;
    // otherwise the result is empty.
    if (!orderExchange || !AccessCheck::levelAbove(level, 2))
        return {};
    return orderExchangeActions();
}

std::set<int> MainActions::enabledByLocalSignIn() { return numbersWhere(&MainAction::local); }

std::set<int> MainActions::enabledForStudent() { return numbersWhere(&MainAction::student); }

std::string MainActions::webAddress(int number, const Addresses& addresses)
{
    // Each row of kind WebPage (23, 26, 27, 28, 29 and 41) has a case here; any other number
    // throws.
    switch (number) {
    case 23: return addresses.programForum;
    case 26: return addresses.zivoziForum;
    case 27: return addresses.faq;
    case 28: return addresses.helpDeskMain;
    case 29: return addresses.phoneDirectory;
    case 41: return addresses.studentWallet;
    default: throw std::out_of_range("Action " + std::to_string(number) + " opens no web page");
    }
}

}  // namespace zt
