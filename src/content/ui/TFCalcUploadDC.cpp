/*
 * Counts the bytes the client uploaded to each nick and shows them in a grid with totals. count
 * builds a CalcUploadDC over the window's log, and each progress report it sends reaches showCount
 * on the window's thread through showFromWorker. startCount runs the count from the button inside
 * a BackgroundJob call, under the window's WindowWorkGuard; countAtSignIn runs it on the calling
 * thread. Both report failures through reportFailure. The folder fields write straight into the
 * settings as the user types.
 */
#include "content/ui/TFCalcUploadDC.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "config/core/DcClientFolders.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowWorkGuard.h"
#include "widgets/UiThread.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

QLabel* figure(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    // The figures can be selected with the mouse, so they can be copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TFCalcUploadDC::TFCalcUploadDC(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Подсчет отданного контента"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFolders());

    auto* middle = new QHBoxLayout;
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    resetGrid();
    middle->addWidget(grid_, 1);
    auto* side = new QVBoxLayout;
    start_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Начать подсчет"), this);
    start_->setObjectName(QStringLiteral("Button1"));
    start_->setMinimumHeight(25);
    connect(start_, &QAbstractButton::clicked, this, [this] { startCount(); });
    side->addWidget(start_);
    side->addWidget(buildStatistics());
    side->addStretch(1);
    middle->addLayout(side);
    layout->addLayout(middle, 2);

    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    layout->addWidget(log_, 1);
    resize(640, 520);

    guard_ = new WindowWorkGuard(*this, [this] { activate(); });
}

QWidget* TFCalcUploadDC::buildFolders()
{
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    installFolder_ = new QLineEdit(box);
    installFolder_->setObjectName(QStringLiteral("Edit1"));
    userFolder_ = new QLineEdit(box);
    userFolder_->setObjectName(QStringLiteral("UserFolder"));
    userFolder_->setToolTip(QStringLiteral("Папка, в которой DC++ ведет журнал Logs/Uploads.log"));
    form->addRow(QStringLiteral("Путь к DC++:"), installFolder_);
    form->addRow(QStringLiteral("Папка пользователя DC++:"), userFolder_);
    // textEdited fires only for the user's typing, not for setText, so activate filling the fields
    // writes nothing back into the settings.
    connect(installFolder_, &QLineEdit::textEdited, this,
            [this](const QString& text) { context_.settings.dcInstallFolder = text.toStdString(); });
    connect(userFolder_, &QLineEdit::textEdited, this,
            [this](const QString& text) { context_.settings.dcUserFolder = text.toStdString(); });
    return box;
}

QWidget* TFCalcUploadDC::buildStatistics()
{
    auto* box = new QGroupBox(QStringLiteral("Статистика"), this);
    auto* form = new QFormLayout(box);
    lines_ = figure(box);
    total_ = figure(box);
    users_ = figure(box);
    skipped_ = figure(box);
    form->addRow(QStringLiteral("Строк обработано:"), lines_);
    form->addRow(QStringLiteral("Всего отдано байт:"), total_);
    form->addRow(QStringLiteral("Пользователей:"), users_);
    form->addRow(QStringLiteral("Пропущено строк:"), skipped_);
    return box;
}

void TFCalcUploadDC::activate()
{
    // Both fields show the folders that DcClientFolders gives for the current settings and
    // session.
    installFolder_->setText(qt(DcClientFolders::installFolder(context_.settings, context_.session)));
    userFolder_->setText(qt(DcClientFolders::userFolder(context_.settings, context_.session)));
}

void TFCalcUploadDC::resetGrid()
{
    grid_->clear();
    grid_->setColumnCount(2);
    // One empty row is kept after a reset, and showCount keeps one spare row after the nicks.
    grid_->setRowCount(1);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Ник"), QStringLiteral("Отдано всего")});
    grid_->setColumnWidth(0, 200);
    grid_->setColumnWidth(1, 150);
}

void TFCalcUploadDC::showCount(const UploadCount& sofar)
{
    const auto& rows = sofar.tally.rows();
    // Rows are refilled from the tally in the order the nicks first appeared. With 3 nicks the
    // grid has 4 rows, and the last is left empty.
    grid_->setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        grid_->setItem(row, 0, new QTableWidgetItem(qt(rows[i].nick)));
        grid_->setItem(row, 1, new QTableWidgetItem(QString::number(rows[i].bytes)));
    }
    lines_->setText(QString::number(sofar.lines));
    total_->setText(QString::number(sofar.tally.total()));
    // The user count is the number of distinct nicks in the tally, compared exactly.
    users_->setText(QString::number(rows.size()));
    skipped_->setText(QString::number(sofar.skipped));
}

void TFCalcUploadDC::showFromWorker(const UploadCount& sofar)
{
    // On the window's thread the grid is updated at once. From another thread a copy of the count
    // is queued, so later changes made by the worker do not reach what is shown.
    if (QThread::currentThread() == thread()) {
        showCount(sofar);
        return;
    }
    QMetaObject::invokeMethod(this, [this, copy = sofar] { showCount(copy); }, Qt::QueuedConnection);
}

UploadCount TFCalcUploadDC::count()
{
    CalcUploadDC core(context_, *log_);
    // Every progress report of the run goes through showFromWorker, whichever thread count runs
    // on.
    core.setObserver([this](const UploadCount& sofar) { showFromWorker(sofar); });
    return core.run();
}

void TFCalcUploadDC::reportFailure(const std::exception& error)
{
    log_->addLine(std::string("Не удалось подсчитать отданный трафик: ") + error.what());
    // A failure is both written to the log and told in an error dialog with the exception's text.
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {"Не удалось подсчитать отданный трафик DC++.", "Описание ошибки:", error.what()});
}

void TFCalcUploadDC::startCount()
{
    WindowWorkGuard::Run run(*guard_);
    // When the guard does not grant a run, the click does nothing.
    if (!run.started())
        return;
    resetGrid();
    try {
        // The count's return value is not used here; what is shown comes from the observer's
        // reports.
        BackgroundJob::run([this] { count(); });
    } catch (const std::exception& error) {
        reportFailure(error);
    }
}

void TFCalcUploadDC::countAtSignIn()
{
    // The field refresh and grid reset are handed to runOnThreadOf for this window. count and its
    // error reporting run on the calling thread, without the guard.
    runOnThreadOf(*this, [this] {
        activate();
        resetGrid();
    });
    try {
        count();
    } catch (const std::exception& error) {
        reportFailure(error);
    }
}

}  // namespace zt
