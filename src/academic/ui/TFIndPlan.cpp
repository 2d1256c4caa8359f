/*
 * Builds the individual-plan removal window on the shared contract-removal base. It passes the
 * base the title, the button caption and the help text. It then gives the base two callbacks, one
 * loading contracts and one removing the chosen one, and both forward to an IndPlanRemoval core.
 */
#include "academic/ui/TFIndPlan.h"

#include "widgets/LogPane.h"

namespace zt {
namespace {

const QStringList HelpLines = {
    "Данный модуль удаляет индплан для выбранного ",
    "студента из базы IplanningF, если вы по какой-то причине ",
    "не можете его отредактировать или глючат предметы из ",
    "него.",
    "После чего вы можете заводить новый индплан.",
    "Данный модуль НЕ удаляет лист ожиданя студенту. Он ",
    "лишь прекратит формировать предметы из плана в ",
    "будущем.",
    "",
};

}  // namespace

TFIndPlan::TFIndPlan(AppContext& context, QWidget* parent)
    : ContractRemovalWindow(QStringLiteral("Удаление индивидуальных планов"),
                            QStringLiteral("Удалить индивидуальный план студенту"), HelpLines, parent)
{
    // The core is built before setWork so it exists whenever the base runs either callback, and it
    // writes to the log pane the base owns.
    core_ = std::make_unique<IndPlanRemoval>(context, logPane());
    setWork([this] { return core_->loadContracts(); },
            [this](const ChosenContract& chosen, const ReplaceLog& replaceLog) { return core_->remove(chosen, replaceLog); });
}

TFIndPlan::~TFIndPlan() = default;

}  // namespace zt
