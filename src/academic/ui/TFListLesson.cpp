/*
 * Builds and drives the student academic-performance and debt report window. A choice panel holds
 * the student frame or group tab, the season and the lesson-kind checklist; an option panel holds
 * report kind, grouping, marks databases and product hand-over; a bottom panel holds the log and
 * help. All data work goes to a ListLesson core through BackgroundJob, so statements leave the UI
 * thread. The WindowWorkGuard is given loadLists as its loading step and keeps a build or group
 * load from overlapping another run. During a group build the core reports each target through a
 * callback queued back onto the UI thread.
 */
#include "academic/ui/TFListLesson.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "academic/core/ReportFileName.h"
#include "academic/ui/TFFrameStudentList.h"
#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/SqlClient.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/ProgressBarPort.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

// QString::fromStdString reads the bytes as UTF-8, which is how the Cyrillic literals and core
// strings are shown correctly.
QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

const QStringList HelpLines = {
    "Данная функция позволяет сформировать в файл список задолженностей ",
    "или оценок у студента.",
    "Для достоверной информации проверьте Индплан студента, а так же что ",
    "корректно работают DTS Lesson и DTS Reckon.",
    "Выберите нужного студента, список занятий которые нужно включить и ",
    "нужный сезон, а затем сформируйте файл.",
    "Программа так же учитывает положительные оценки если студент только ",
    "что его сдал, при установке флажка \"Учитывать не экспортированные ",
    "оценки из ZADUZUа\". Однако это не факт, что эта оценка может быть ",
    "отправлена в Москву, если не корректно работает транспорт или если это ",
    "занятие не протоколируется, например рабочие учебники.",
    "Если у вас несколько баз dbProgres на одном сервере, укажите с новой ",
    "строки другую базу.",
};

const QString ByKindCaption = QStringLiteral("Сформировать отчет группируя по типу занятий");
const QString ByDisciplineCaption = QStringLiteral("Сформировать отчет группируя по дисциплине");

// Every button made here shares the minimum height of 25 and gets an object name from a Latin-1
// literal.
PictureButton* button(PictureButton::Kind kind, const QString& caption, const char* name, QWidget* parent)
{
    auto* made = new PictureButton(kind, caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setMinimumHeight(25);
    return made;
}

// Joins the texts one per line; for example {"dbProgress", "dbProgress2"} becomes
// "dbProgress\ndbProgress2", and an empty vector gives an empty string.
QString lines(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const auto& text : texts)
        list << qt(text);
    return list.join(QLatin1Char('\n'));
}

void showGeneralError(QWidget* parent, const std::exception& error)
{
    QMessageBox::critical(parent, QStringLiteral("Ошибка"), qt(error.what()));
}

}  // namespace

// Season codes shown after AllSeasons in the season combo, so combo index i above 0 is
// seasons()[i-1]. The static local is built once on first call.
const std::vector<std::string>& TFListLesson::seasons()
{
    static const std::vector<std::string> list = {
        "2005-9", "2006-2", "2006-9", "2007-2", "2007-9", "2008-2", "2008-9", "2009-2", "2009-9", "2010-2", "2010-9",
        "2011-2", "2011-9", "2012-2", "2012-9", "2013-2", "2013-9", "2014-2", "2014-9", "2015-2", "2015-9"};
    return list;
}

// Names are matched by exact text against the kind list's items in checkKinds; a name the loaded
// list lacks is simply ignored.
const std::vector<std::string>& TFListLesson::vevavoKinds()
{
    static const std::vector<std::string> names = {
        "Мониторинг работы с текстами", "Модульное тестирование", "Тест-тренинг", "Зачет", "Предэкзаменационное тестирование",
        "Экзамен", "Вводная лекция", "Модульная лекция", "Дифференцированный зачет"};
    return names;
}

// The context-menu preset; it is vevavoKinds without the two lecture kinds.
const std::vector<std::string>& TFListLesson::vevavoMarkedKinds()
{
    static const std::vector<std::string> names = {"Мониторинг работы с текстами", "Тест-тренинг", "Модульное тестирование",
                                                   "Зачет", "Предэкзаменационное тестирование", "Экзамен",
                                                   "Дифференцированный зачет"};
    return names;
}

// The "Для госэкзаменов" preset of the context menu.
const std::vector<std::string>& TFListLesson::stateExamKinds()
{
    static const std::vector<std::string> names = {"Зачет", "Экзамен", "Дифференцированный зачет", "Курсовая работа",
                                                   "Практика", "Зачет с оценкой Д25", "Зачет с оценкой Д26"};
    return names;
}

TFListLesson::TFListLesson(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Отчет академической успеваемости студента"), parent), context_(context)
{
    // The log pane and progress bar are made before the core, because the core is constructed with
    // references to both.
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setPlainText(QStringLiteral("Log"));
    progress_ = new ProgressBarPort(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    // The core keeps a reference to this forwarding sink from the start; the real destination is
    // attached later by setLocalBaseLog.
    localBaseLog_ = std::make_unique<ForwardingLogSink>();
    core_ = std::make_unique<ListLesson>(context_, *log_, *progress_, *localBaseLog_);

    auto* top = new QHBoxLayout;
    top->addWidget(buildChoicePanel(), 1);
    top->addWidget(buildOptionPanel(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(progress_);
    layout->addWidget(buildBottomPanel(), 1);
    connectControls();
    // The guard is created after the controls exist, since its loading step fills them.
    guard_ = new WindowWorkGuard(*this, [this] { loadLists(); });
    // The callback can fire from the background build, so the work is posted to the UI thread with
    // a queued call; target is captured by value because the reference may not outlive the
    // callback.
    core_->setOnGroupStudent([this](const ReportTarget& target) {
        QMetaObject::invokeMethod(this, [this, target] { showGroupStudent(target); }, Qt::QueuedConnection);
    });
    resize(800, 600);
}

TFListLesson::~TFListLesson() = default;

void TFListLesson::setLocalBaseLog(LogSink& log)
{
    // Statements the core logs to localBaseLog_ from now on reach the given sink.
    localBaseLog_->attach(&log);
}

void TFListLesson::setProductHandOver(ProductHandOver handOver)
{
    core_->setProductHandOver(std::move(handOver));
}

bool TFListLesson::running() const
{
    return guard_->running();
}

// Tab 0 is the student frame and tab 1 the group page; chosenTargets and build treat
// currentIndex() == 1 as a group build, so this order must hold.
QWidget* TFListLesson::buildChoicePanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QTabWidget(panel);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    frame_ = new TFFrameStudentList(pages_);
    pages_->addTab(frame_, QStringLiteral("По студенту"));
    auto* groupPage = new QWidget(pages_);
    auto* groupForm = new QFormLayout(groupPage);
    group_ = new QComboBox(groupPage);
    group_->setObjectName(QStringLiteral("Group"));
    groupForm->addRow(QStringLiteral("Группа:"), group_);
    pages_->addTab(groupPage, QStringLiteral("По группе"));
    layout->addWidget(pages_);

    auto* seasonForm = new QFormLayout;
    // Filled by loadLists with AllSeasons first, then seasons().
    season_ = new QComboBox(panel);
    season_->setObjectName(QStringLiteral("Season"));
    seasonForm->addRow(QStringLiteral("Сезон:"), season_);
    layout->addLayout(seasonForm);
    layout->addWidget(buildKindPanel(panel), 1);
    return panel;
}

QWidget* TFListLesson::buildKindPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Укажите список типов занятий которые включить в отчет:"), panel);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    // A custom context menu is requested here and handled by showKindMenu through connectControls.
    kinds_ = new QListWidget(panel);
    kinds_->setObjectName(QStringLiteral("LessonKinds"));
    kinds_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(kinds_, 1);
    auto* buttons = new QGridLayout;
    auto* all = button(PictureButton::Kind::Other, QStringLiteral("Выделить всё"), "SelectAll", panel);
    auto* vevavo = button(PictureButton::Kind::Other, QStringLiteral("Только VEVAVO"), "SelectVevavo", panel);
    auto* none = button(PictureButton::Kind::Cancel, QStringLiteral("Снять выделение"), "SelectNone", panel);
    buttons->addWidget(all, 0, 0);
    buttons->addWidget(none, 0, 1);
    buttons->addWidget(vevavo, 1, 0);
    layout->addLayout(buttons);
    // "Select all" checks each item directly; the VEVAVO button replaces all checks with that
    // preset, and the empty list passed by "none" unchecks every item.
    connect(all, &PictureButton::clicked, this, [this] {
        for (int i = 0; i < kinds_->count(); ++i)
            kinds_->item(i)->setCheckState(Qt::Checked);
    });
    connect(vevavo, &PictureButton::clicked, this, [this] { checkKinds(vevavoKinds()); });
    connect(none, &PictureButton::clicked, this, [this] { checkKinds({}); });
    return panel;
}

// Button ids equal item positions, and chosenOptions casts checkedId straight to enums, so item
// order must follow the enum order. A checked index outside the items leaves none checked and
// checkedId then returns -1. The frame comes back through box for the caller to place.
QButtonGroup* TFListLesson::radioGroup(const QString& title, const QStringList& items, int checked, bool vertical,
                                       QWidget*& box)
{
    // A long title goes into a wrapped label, so it never widens the window.
    const bool longTitle = title.size() > 40;
    // The 40-character limit keeps short titles in the frame; the hand-over title below is longer,
    // so it gets the wrapped label and an empty frame title.
    auto* frame = new QGroupBox(longTitle ? QString() : title, this);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(6, 2, 6, 2);
    if (longTitle) {
        auto* caption = new QLabel(title, frame);
        caption->setWordWrap(true);
        outer->addWidget(caption);
    }
    // The cast gives both branches of the conditional the common type QBoxLayout.
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    outer->addLayout(layout);
    auto* group = new QButtonGroup(frame);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], frame);
        radio->setChecked(i == checked);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    box = frame;
    return group;
}

QWidget* TFListLesson::buildOptionPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    testingSystem_ = new QCheckBox(QStringLiteral("Учитывать не экспортированные оценки из ZADUZUа"), panel);
    ignorePlan_ = new QCheckBox(QStringLiteral("Не учитывать индплан (отобразит все возможные дисциплины)"), panel);
    layout->addWidget(testingSystem_);
    layout->addWidget(ignorePlan_);
    auto* nameForm = new QFormLayout;
    fileName_ = new QLineEdit(panel);
    fileName_->setObjectName(QStringLiteral("FileName"));
    nameForm->addRow(QStringLiteral("Имя файла:"), fileName_);
    layout->addLayout(nameForm);
    // The initial caption matches grouping's default id 1, by discipline.
    build_ = button(PictureButton::Kind::Ok, ByDisciplineCaption, "Build", panel);
    layout->addWidget(build_);

    QWidget* box = nullptr;
    auto* radios = new QHBoxLayout;
    reportKind_ = radioGroup(QStringLiteral("Отображать"), {"Долги", "Оценки", "Всю выписку"}, 0, true, box);
    radios->addWidget(box, 1);
    grouping_ = radioGroup(QStringLiteral("Группировать по"), {"Типу занятий", "Дисциплине"}, 1, true, box);
    radios->addWidget(box, 1);
    layout->addLayout(radios);

    auto* bases = new QGridLayout;
    bases->addWidget(new QLabel(QStringLiteral("Список подключенных баз dbProgress:"), panel), 0, 0);
    // "dbProgress" stands until fillLists receives a saved list of bases.
    markBases_ = new QPlainTextEdit(QStringLiteral("dbProgress"), panel);
    markBases_->setObjectName(QStringLiteral("MarkBases"));
    markBases_->setMaximumHeight(60);
    bases->addWidget(markBases_, 1, 0);
    saveBases_ = button(PictureButton::Kind::Other, QStringLiteral("Сохранить список"), "SaveBases", panel);
    // Stays disabled unless the loaded lists include mark bases.
    saveBases_->setEnabled(false);
    bases->addWidget(saveBases_, 1, 1, Qt::AlignTop);
    layout->addLayout(bases);

    auto* launch = new QHBoxLayout;
    quickLaunch_ = new QCheckBox(QStringLiteral("Быстрый запуск продуктов для сервера"), panel);
    server_ = new QLineEdit(panel);
    server_->setObjectName(QStringLiteral("Server"));
    launch->addWidget(quickLaunch_);
    launch->addWidget(server_, 1);
    layout->addLayout(launch);
    handOver_ = radioGroup(QStringLiteral("Выгрузка списка продуктов для загрузки (в модуль загрузки продуктов)"),
                           {"Не выгружать", "Выгрузить все используемые продукты", "Выгрузить только недостающие продукты "},
                           0, true, box);
    layout->addWidget(box);
    layout->addStretch(1);
    return panel;
}

// The log pane made in the constructor is moved into this panel by addWidget.
QWidget* TFListLesson::buildBottomPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* help = new QPlainTextEdit(HelpLines.join(QLatin1Char('\n')), panel);
    help->setObjectName(QStringLiteral("Help"));
    help->setReadOnly(true);
    help->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(log_, 1);
    layout->addWidget(help, 1);
    return panel;
}

// Choosing a student puts the debts prefix and the student text in the file-name field; choosing a
// contract or report kind asks nameFile for a proposal.
void TFListLesson::connectControls()
{
    connect(frame_, &TFFrameStudentList::studentChosen, this, [this] {
        fileName_->setText(QString::fromUtf8(ListLesson::DebtsFilePrefix) + frame_->studentText());
    });
    connect(frame_, &TFFrameStudentList::contractChosen, this, [this] { nameFile(); });
    connect(reportKind_, &QButtonGroup::idClicked, this, [this] { nameFile(); });
    connect(grouping_, &QButtonGroup::idClicked, this, [this] { showBuildCaption(); });
    connect(handOver_, &QButtonGroup::idClicked, this, [this] { showBuildCaption(); });
    // activated is emitted only on user choice, so the programmatic clearing in fillLists does not
    // start a group load.
    connect(group_, &QComboBox::activated, this, [this] { chooseGroup(group_->currentText()); });
    connect(build_, &PictureButton::clicked, this, [this] { build(); });
    connect(saveBases_, &PictureButton::clicked, this, [this] { saveMarkBases(); });
    connect(kinds_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) { showKindMenu(at); });
}

// The request position is in viewport coordinates, so it is mapped from the viewport to place the
// menu under the cursor; exec blocks until an action is chosen or the menu closes.
void TFListLesson::showKindMenu(const QPoint& at)
{
    QMenu menu(this);
    QMenu* presets = menu.addMenu(QStringLiteral("Выбрать..."));
    presets->addAction(QStringLiteral("Vevavoные типы занятий"), this, [this] { checkKinds(vevavoMarkedKinds()); });
    presets->addAction(QStringLiteral("Для госэкзаменов"), this, [this] { checkKinds(stateExamKinds()); });
    menu.addAction(QStringLiteral("Отобразить только ИКТ занятия"), this, [this] { reloadKinds(false); });
    menu.addAction(QStringLiteral("Отобразить все занятия"), this, [this] { reloadKinds(true); });
    menu.exec(kinds_->viewport()->mapToGlobal(at));
}

// Season index 0 is AllSeasons and is selected, so the default filter is every season.
void TFListLesson::loadLists()
{
    season_->clear();
    season_->addItem(QString::fromUtf8(AllSeasons));
    for (const auto& season : seasons())
        season_->addItem(qt(season));
    season_->setCurrentIndex(0);
    fillLists(BackgroundJob::run([this] { return core_->loadLists(); }));
}

// Each part of the result is optional and is applied only when present. After new kinds the frame
// selects row 0, or -1 when it has no rows, and the file name is proposed again.
void TFListLesson::fillLists(const ListLessonLists& lists)
{
    if (lists.students)
        frame_->setRows(*lists.students, StudentSelection::First);
    if (lists.kinds) {
        fillKinds(*lists.kinds);
        frame_->select(frame_->rows().empty() ? -1 : 0);
        nameFile();
    }
    if (lists.groups) {
        // The students belong to the group shown: with the combo emptied, no group is chosen.
        groupStudents_.clear();
        group_->clear();
        for (const auto& group : *lists.groups)
            group_->addItem(qt(group));
        group_->setCurrentIndex(-1);
    }
    // Mark bases are applied only when both kinds and groups came back; the save button is enabled
    // exactly when a bases list is present.
    if (lists.kinds && lists.groups) {
        saveBases_->setEnabled(lists.markBases.has_value());
        if (lists.markBases)
            markBases_->setPlainText(lines(*lists.markBases));
    }
}

// kindPairs_ stays parallel to the list items by index, which chosenOptions relies on to copy
// check states. Every reloaded item starts unchecked.
void TFListLesson::fillKinds(const std::vector<LessonKind>& kinds)
{
    kindPairs_ = kinds;
    kinds_->clear();
    for (const auto& kind : kindPairs_) {
        auto* item = new QListWidgetItem(qt(kind.name), kinds_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Compares each item's text, converted to std::string, with the names; an item is checked only on
// an exact match, and an empty list unchecks every item.
void TFListLesson::checkKinds(const std::vector<std::string>& names)
{
    for (int i = 0; i < kinds_->count(); ++i) {
        const std::string text = kinds_->item(i)->text().toStdString();
        const bool listed = std::find(names.begin(), names.end(), text) != names.end();
        kinds_->item(i)->setCheckState(listed ? Qt::Checked : Qt::Unchecked);
    }
}

void TFListLesson::reloadKinds(bool all)
{
    try {
        fillKinds(BackgroundJob::run([this, all] { return core_->reloadKinds(all); }));
    } catch (const std::exception& error) {
        kinds_->clear();
        kindPairs_.clear();
        showGeneralError(this, error);
    }
}

// The frame shows the contract whose report a group build makes now, when the frame has it.
void TFListLesson::showGroupStudent(const ReportTarget& target)
{
    // Searched by contractId; when the frame lacks the contract the selection stays as it was, but
    // the file name is still shown.
    const auto& rows = frame_->rows();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const StudentContract& row) {
        return row.contractId == target.contract.contractId;
    });
    if (found != rows.end())
        frame_->select(static_cast<int>(found - rows.begin()));
    fileName_->setText(qt(target.fileName));
}

void TFListLesson::nameFile()
{
    // When no name is proposed the field keeps whatever the user typed.
    const auto proposed =
        ListLesson::proposedFileName(static_cast<ReportKind>(reportKind_->checkedId()), frame_->studentText().toStdString());
    if (proposed)
        fileName_->setText(qt(*proposed));
}

void TFListLesson::showBuildCaption()
{
    // While running the button reads "Стоп", so the caption is left alone; grouping id 0 gives the
    // by-kind caption.
    if (!running())
        build_->setText(grouping_->checkedId() == 0 ? ByKindCaption : ByDisciplineCaption);
}

void TFListLesson::chooseGroup(const QString& group)
{
    // A group cannot be loaded while a build runs; groupStudents_ is then replaced by the students
    // of the chosen group.
    if (running())
        return;
    WindowWorkGuard::Run run(*guard_);
    groupStudents_ = BackgroundJob::run([this, name = group.toStdString()] { return core_->groupStudents(name); });
}

ListLessonOptions TFListLesson::chosenOptions() const
{
    ListLessonOptions options;
    options.kind = static_cast<ReportKind>(reportKind_->checkedId());
    options.grouping = static_cast<ReportGrouping>(grouping_->checkedId());
    options.filter.quickLaunch = quickLaunch_->isChecked();
    options.filter.ignoreIndividualPlan = ignorePlan_->isChecked();
    // Kinds come from kindPairs_, then each check state is copied by index, bounded by the shorter
    // of the two lists.
    options.filter.kinds = kindPairs_;
    for (std::size_t i = 0; i < options.filter.kinds.size() && i < static_cast<std::size_t>(kinds_->count()); ++i)
        options.filter.kinds[i].checked = kinds_->item(static_cast<int>(i))->checkState() == Qt::Checked;
    // Index 0 is AllSeasons, which leaves filter.season at its default.
    if (season_->currentIndex() > 0)
        options.filter.season = season_->currentText().toStdString();
    options.withTestingSystem = testingSystem_->isChecked();
    options.serverAddress = server_->text().toStdString();
    // Each line of the field becomes one base name; split keeps empty parts, so "dbProgress\n"
    // gives {"dbProgress", ""}.
    for (const QString& line : markBases_->toPlainText().split(QLatin1Char('\n')))
        options.markBases.push_back(line.toStdString());
    options.handOver = static_cast<ProductHandOverChoice>(handOver_->checkedId());
    return options;
}

std::vector<ReportTarget> TFListLesson::chosenTargets()
{
    // The group tab builds from the loaded group students; an empty list is logged.
    if (pages_->currentIndex() == 1) {
        if (groupStudents_.empty())
            log_->addLine("Не выбрана группа или в ней нет студентов.");
        return ListLesson::groupTargets(groupStudents_);
    }
    const auto current = frame_->current();
    if (!current) {
        log_->addLine("Не выбран студент.");
        return {};
    }
    // A student build needs both a current contract and a non-blank file name, and yields a single
    // target.
    if (ReportFileName::isBlank(fileName_->text().toStdString())) {
        context_.dialogs.tell("Ошибка", DialogIcon::Warning, {"Не указано имя файла отчета.", "Введите его в поле \"Имя файла:\"."});
        return {};
    }
    return {{*current, fileName_->text().toStdString()}};
}

void TFListLesson::setRunning(bool running)
{
    // The caption is "Стоп" while running; afterwards showBuildCaption restores the grouping
    // caption.
    build_->setText(running ? QStringLiteral("Стоп") : QString());
    if (!running)
        showBuildCaption();
}

void TFListLesson::build()
{
    // A click during a run acts as Stop: it sets the stop request, cancels the current statement
    // and logs which stop applies for the tab shown.
    if (running()) {
        progress_->requestStop();
        // The statement running now is cancelled, so Stop does not wait for it to end.
        context_.sql.cancel();
        log_->addLine(pages_->currentIndex() == 1 ? "Отчет остановится после текущего студента."
                                                  : "Формирование отчета останавливается.");
        return;
    }
    WindowWorkGuard::Run run(*guard_);
    const std::vector<ReportTarget> targets = chosenTargets();
    // Nothing runs when the guard did not start a run or there is no target.
    if (!run.started() || targets.empty())
        return;
    const ListLessonOptions options = chosenOptions();
    const bool group = pages_->currentIndex() == 1;
    // Clears the stop request left from a previous run.
    progress_->clearStop();
    setRunning(true);
    try {
        // The lambda refers to options, targets and group, which stay in scope until
        // runInteractive returns.
        BackgroundJob::runInteractive([&] { core_->build(options, targets, group); });
    } catch (const std::exception& error) {
        showGeneralError(this, error);
    }
    // setRunning(false) calls showBuildCaption, which changes the caption only when running() is
    // false, so the guard's run is ended first.
    guard_->endRun();
    setRunning(false);
}

// Splits the field into lines the same way chosenOptions does and saves them through the core off
// the UI thread; failures are shown in a message box.
void TFListLesson::saveMarkBases()
{
    std::vector<std::string> lines;
    for (const QString& line : markBases_->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    try {
        BackgroundJob::run([&] { core_->saveMarkBases(lines); });
    } catch (const std::exception& error) {
        showGeneralError(this, error);
    }
}

}  // namespace zt
