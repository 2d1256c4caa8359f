/*
 * A window with one "search by student" tab for ZADUZU marks. The work guard's callback fills the
 * student frame with contracts. The two buttons build a SessionFilter from the check boxes, the
 * sort choice and the frame's current contract, then fill the grid from TestingSessions. A context
 * menu on the grid opens a TFTracertMark for the selected session's id. The window stays on top
 * with a fixed size.
 */
#include "academic/ui/TFISCOAMarks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

#include "academic/core/BracedId.h"
#include "academic/ui/MarkViewerParts.h"
#include "academic/ui/TFFrameStudentList.h"
#include "academic/ui/TFTracertMark.h"
#include "widgets/BackgroundJob.h"
#include "widgets/PictureButton.h"
#include "widgets/TextGrid.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {

TFISCOAMarks::TFISCOAMarks(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр оценок в ZADUZU"), parent), context_(context),
      core_(std::make_unique<TestingSessions>(context))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->addTab(buildSearchPage(), QStringLiteral("Поиск по студенту"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    guard_ = new WindowWorkGuard(*this, [this] { loadContracts(); });
    setFixedSize(960, 600);
}

TFISCOAMarks::~TFISCOAMarks() = default;

QWidget* TFISCOAMarks::buildSearchPage()
{
    auto* page = new QWidget(pages_);
    frame_ = new TFFrameStudentList(page);
    hideProtocolled_ = new QCheckBox(QStringLiteral("Прятать оценки с протоколами"), page);
    allStudents_ = new QCheckBox(QStringLiteral("Отобразить оценки всех студентов"), page);
    // Both buttons call showSessions and differ only in failedOnly.
    all_ = viewerButton(QStringLiteral("Выводить все оценки"), "AllMarks", page);
    failed_ = viewerButton(QStringLiteral("Выводить только неуды"), "FailedMarks", page);
    grid_ = newViewerGrid(page, "DBGrid1");
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(hideProtocolled_);
    boxes->addWidget(allStudents_);
    boxes->addStretch(1);
    auto* top = new QGridLayout;
    top->addWidget(frame_, 0, 0, 2, 1);
    top->addLayout(boxes, 0, 1);
    top->addWidget(buildSortBox(page), 0, 2, 2, 1);
    top->addWidget(all_, 2, 0);
    top->addWidget(failed_, 2, 1);
    top->setColumnStretch(0, 2);
    top->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);

    connect(all_, &PictureButton::clicked, this, [this] { showSessions(false); });
    connect(failed_, &PictureButton::clicked, this, [this] { showSessions(true); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showGridMenu(at); });
    return page;
}

// Radio ids are 0 and 1, with 1 (end date) checked by default. showSessions sets byEndTime only
// for id 1.
QWidget* TFISCOAMarks::buildSortBox(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("Сортировать по"), parent);
    auto* layout = new QVBoxLayout(box);
    sorting_ = new QButtonGroup(box);
    const QString items[] = {QStringLiteral("По коду предмета"), QStringLiteral("По дате окончания")};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setChecked(i == 1);
        sorting_->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

void TFISCOAMarks::loadContracts()
{
    try {
        // First selects row 0 whenever contracts came back, so a student is chosen after loading.
        frame_->setRows(BackgroundJob::run([this] { return core_->loadContracts(); }), StudentSelection::First);
    } catch (const std::exception& error) {
        showViewerError(this, TestingSessions::LoadError, error.what());
    }
}

void TFISCOAMarks::showSessions(bool failedOnly)
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    SessionFilter filter;
    filter.failedOnly = failedOnly;
    filter.allStudents = allStudents_->isChecked();
    filter.hideProtocolled = hideProtocolled_->isChecked();
    filter.byEndTime = sorting_->checkedId() == 1;
    // With "all students" checked, no student is needed and contractId keeps its default.
    if (!filter.allStudents) {
        const auto contract = frame_->current();
        if (!contract) {
            showViewerError(this, "Не выбран студент.");
            return;
        }
        filter.contractId = contract->contractId;
    }
    try {
        // filter is captured by copy for the background call. The columns are rebuilt from each
        // returned table, with widths from TestingSessions::columnWidths.
        ShownTable sessions = BackgroundJob::run([this, filter] { return core_->sessions(filter); });
        grid_->setColumns(viewerColumns(sessions, TestingSessions::columnWidths()));
        grid_->table().setRows(std::move(sessions.rows));
    } catch (const std::exception& error) {
        showViewerError(this, TestingSessions::LoadError, error.what());
    }
}

void TFISCOAMarks::showGridMenu(const QPoint& at)
{
    // WA_DeleteOnClose makes Qt delete each menu when it closes, so repeated right clicks do not
    // pile up menus; popup does not block.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QString::fromUtf8(TraceCommand), this, [this] { traceSelected(); });
    menu->popup(grid_->viewport()->mapToGlobal(at));
}

std::string TFISCOAMarks::selectedSession() const
{
    const std::vector<int> rows = grid_->selectedRows();
    // The first selected row wins, then the current row. A row of -1 gives an empty string, and
    // otherwise the session id cell is passed through BracedId::bare.
    const int row = rows.empty() ? grid_->currentIndex().row() : rows.front();
    return row < 0 ? std::string() : BracedId::bare(grid_->table().cell(row, TestingSessions::SessionIdColumn));
}

TFTracertMark* TFISCOAMarks::traceSelected()
{
    // The tracer is deleted later once it emits closed. It is application-modal and gets the
    // session id before it is shown and traced.
    auto* tracer = new TFTracertMark(context_, this);
    tracer->setSkinHook(skinHook());
    connect(tracer, &ModuleWindow::closed, tracer, &QObject::deleteLater);
    tracer->setWindowModality(Qt::ApplicationModal);
    tracer->setIdentifier(QString::fromStdString(selectedSession()));
    tracer->show();
    tracer->trace();
    return tracer;
}

}  // namespace zt
