/*
 * Copies the disciplines of one student's individual plan onto the checked students of a group.
 * Choosing a group fills the target check list and, when the choice brings them, the source
 * students in the frame. Choosing a source shows its plan and enables the button, which builds a
 * PlanCopyRequest and hands it to GroupPlanRun; the run reports on the progress bar and the log.
 * GroupIndPlan serves both the lists and the run. The guard is given loadGroups and keeps the
 * actions from overlapping.
 */
#include "academic/ui/TFCreateIndPlan.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "academic/ui/TFFrameStudentList.h"
#include "config/core/AppContext.h"
#include "platform/SqlClient.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/ProgressBarPort.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

// The button caption outside a run; setRunning swaps it with the stop caption and back.
const QString CreateCaption = QStringLiteral("Установить индплан");
const QStringList HelpLines = {
    "Данный модуль сформирует учебный план для всей указанной группе.",
    "Вы можете выбрать студента, по которому будет осуществлятся формирование учебного плана ",
    "для выбранных студентов.",
};

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TFCreateIndPlan::TFCreateIndPlan(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Групповое создание индивидуального плана"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setPlainText(QStringLiteral("Log"));
    progress_ = new ProgressBarPort(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    lists_ = std::make_unique<GroupIndPlan>(context_, *log_);
    // The run is made last because it takes the log, the progress bar and the list core by
    // reference, so these must exist first.
    run_ = std::make_unique<GroupPlanRun>(context_, *log_, *progress_, *lists_);

    auto* top = new QHBoxLayout;
    top->addWidget(buildTargetPanel(), 1);
    top->addWidget(buildSourcePanel(), 1);
    auto* bottom = new QHBoxLayout;
    auto* help = new QPlainTextEdit(HelpLines.join(QLatin1Char('\n')), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setReadOnly(true);
    bottom->addWidget(log_, 3);
    bottom->addWidget(help, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(progress_);
    layout->addLayout(bottom, 2);
    guard_ = new WindowWorkGuard(*this, [this] { loadGroups(); });
    resize(800, 600);
}

TFCreateIndPlan::~TFCreateIndPlan() = default;

QWidget* TFCreateIndPlan::buildTargetPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    group_ = new QComboBox(panel);
    group_->setObjectName(QStringLiteral("Group"));
    form->addRow(QStringLiteral("Группа:"), group_);
    layout->addLayout(form);
    targets_ = new QListWidget(panel);
    targets_->setObjectName(QStringLiteral("Targets"));
    targets_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(targets_, 1);
    // activated fires only on a user choice, so filling or clearing the box in loadGroups never
    // starts chooseGroup.
    connect(group_, &QComboBox::activated, this, [this] { chooseGroup(group_->currentText()); });
    connect(targets_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) { showTargetMenu(at); });
    return panel;
}

QWidget* TFCreateIndPlan::buildSourcePanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Выбранные дисциплины у выбранного индплана:"), panel);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    plan_ = new QListWidget(panel);
    plan_->setObjectName(QStringLiteral("SourcePlan"));
    layout->addWidget(plan_, 1);

    auto* box = new QGroupBox(QStringLiteral("Существующие индпланы"), panel);
    auto* radios = new QHBoxLayout(box);
    existing_ = new QButtonGroup(box);
    // Button ids are the item indices, so in create 0 means replace and 1 means skip when cast to
    // ExistingPlans. The first button is checked, so an id is always set.
    const QStringList items{QStringLiteral("Заменять"), QStringLiteral("Пропускать")};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setChecked(i == 0);
        existing_->addButton(radio, i);
        radios->addWidget(radio);
    }
    layout->addWidget(box);

    sourcePages_ = new QTabWidget(panel);
    sourcePages_->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(sourcePages_);
    auto* pageLayout = new QVBoxLayout(page);
    frame_ = new TFFrameStudentList(page);
    create_ = new PictureButton(PictureButton::Kind::Ok, CreateCaption, page);
    create_->setObjectName(QStringLiteral("Create"));
    create_->setMinimumHeight(25);
    // Stays disabled until a source with a non-empty plan is chosen.
    create_->setEnabled(false);
    pageLayout->addWidget(frame_);
    pageLayout->addWidget(create_);
    sourcePages_->addTab(page, QStringLiteral("Формировать по выбранному студенту"));
    layout->addWidget(sourcePages_);
    connect(frame_, &TFFrameStudentList::studentChosen, this, [this] { chooseSource(); });
    connect(frame_, &TFFrameStudentList::contractChosen, this, [this] { chooseSource(); });
    connect(create_, &PictureButton::clicked, this, [this] { create(); });
    return panel;
}

bool TFCreateIndPlan::running() const
{
    // The guard's own running state; create uses it to tell a Stop click from a start.
    return guard_->running();
}

void TFCreateIndPlan::showTargetMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Выделить всех"), this, [this] { checkAllTargets(true); });
    menu.addAction(QStringLiteral("Снять выделение"), this, [this] { checkAllTargets(false); });
    menu.exec(targets_->viewport()->mapToGlobal(at));
}

void TFCreateIndPlan::checkAllTargets(bool checked)
{
    for (int i = 0; i < targets_->count(); ++i)
        targets_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFCreateIndPlan::loadGroups()
{
    const auto groups = BackgroundJob::run([this] { return lists_->loadGroups(); });
    // A failed load keeps the groups already in the box.
    if (!groups)
        return;
    group_->clear();
    for (const auto& group : *groups)
        group_->addItem(qt(group));
    // No group is shown as chosen until the user picks one.
    group_->setCurrentIndex(-1);
}

void TFCreateIndPlan::chooseGroup(const QString& group)
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    const GroupChoice choice = BackgroundJob::run([this, name = group.toStdString()] { return lists_->chooseGroup(name); });
    // Targets are replaced on every choice, and targetRows_ keeps them in item order for
    // checkedTargets.
    targetRows_ = choice.targets;
    targets_->clear();
    for (const PlanTarget& target : targetRows_) {
        auto* item = new QListWidgetItem(qt(target.name), targets_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Sources come only when the choice carries them. The old plan and the button are then reset,
    // since they belonged to a source that is no longer listed.
    if (choice.sources) {
        frame_->setRows(*choice.sources, StudentSelection::None);
        plan_->clear();
        create_->setEnabled(false);
    }
}

// The plan follows the source whichever list it was chosen in.
void TFCreateIndPlan::chooseSource()
{
    WindowWorkGuard::Run run(*guard_);
    const auto source = frame_->current();
    // The run is taken before the source is read. Nothing happens when another action holds the
    // guard or no row is current.
    if (!run.started() || !source)
        return;
    const auto plan = BackgroundJob::run([this, id = source->contractId] { return lists_->sourcePlan(id); });
    plan_->clear();
    if (plan)
        for (const PlanDiscipline& discipline : *plan)
            plan_->addItem(qt(discipline.name));
    // Only a loaded, non-empty plan lets the copy start; a failed load leaves an empty list and a
    // disabled button.
    create_->setEnabled(plan && !plan->empty());
}

std::vector<PlanTarget> TFCreateIndPlan::checkedTargets() const
{
    std::vector<PlanTarget> checked;
    // Item i stands for targetRows_[i]; bounding by the shorter of the two keeps the index inside
    // both.
    for (int i = 0; i < targets_->count() && i < static_cast<int>(targetRows_.size()); ++i)
        if (targets_->item(i)->checkState() == Qt::Checked)
            checked.push_back(targetRows_[static_cast<std::size_t>(i)]);
    return checked;
}

void TFCreateIndPlan::setRunning(bool running)
{
    // The button itself stays enabled so it can work as Stop; the inputs that would change the
    // request are locked.
    create_->setText(running ? QStringLiteral("Стоп") : CreateCaption);
    group_->setEnabled(!running);
    frame_->setEnabled(!running);
    targets_->setEnabled(!running);
}

// While a run works the button is its Stop: the current statement is cancelled and the
// run ends before the next student; a student being written is rolled back whole.
void TFCreateIndPlan::create()
{
    // running is tested before a Run is taken, so a click during a run goes to the stop branch.
    // That branch sets the stop flag, cancels the current statement and notes the stop in the log.
    if (running()) {
        progress_->requestStop();
        context_.sql.cancel();
        log_->addLine("Создание индпланов остановится после текущего студента.");
        return;
    }
    WindowWorkGuard::Run run(*guard_);
    const auto source = frame_->current();
    if (!run.started() || !source)
        return;
    // The request is built from the widgets now, so later changes to them don't reach the run.
    PlanCopyRequest request{group_->currentText().toStdString(), *source, checkedTargets(),
                            static_cast<ExistingPlans>(existing_->checkedId())};
    // A stop left from the previous run is cleared before this one starts.
    progress_->clearStop();
    setRunning(true);
    // The request and run_ are captured by reference and live until runInteractive returns its
    // result.
    const PlanCopyResult result = BackgroundJob::runInteractive([&] { return run_->run(request); });
    setRunning(false);
    // After any failure the button stays off until a source is chosen again; chooseSource then
    // re-enables it for a non-empty plan.
    if (result.anyFailed)
        create_->setEnabled(false);
}

}  // namespace zt
