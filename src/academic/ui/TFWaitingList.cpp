/*
 * Supplies ContractRemovalWindow with its title, button text and help lines, then gives it two
 * callbacks: one loads the contracts and one removes the chosen waiting list, both through core_.
 */
#include "academic/ui/TFWaitingList.h"

#include "academic/core/WaitingListRemoval.h"
#include "widgets/LogPane.h"

namespace zt {
namespace {

const QStringList HelpLines = {
    "Данный модуль удаляет лист для выбранного студента ",
    "из базы dbProgressRegister, для удаления ненужных ",
    "занятий после или блокировки работы студенту.",
    "",
    "Для работы студенту в ZADUZU и других программах ",
    "требуется будет создать лист ожидания через ",
    "\"Формирование листа ожидания\".",
    "",
};

}  // namespace

TFWaitingList::TFWaitingList(AppContext& context, QWidget* parent)
    : ContractRemovalWindow(QStringLiteral("Удаление листа ожидания"), QStringLiteral("Удалить лист ожидания"), HelpLines,
                            parent)
{
    // The core writes to the base window's log pane, which must already exist here.
    core_ = std::make_unique<WaitingListRemoval>(context, logPane());
    // Set after core_ is made, since both callbacks dereference it.
    setWork([this] { return core_->loadContracts(); },
            [this](const ChosenContract& chosen, const ReplaceLog& replaceLog) { return core_->remove(chosen, replaceLog); });
}

TFWaitingList::~TFWaitingList() = default;

}  // namespace zt
