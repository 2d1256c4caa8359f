/*
 * Shows a chosen student's marks from the dbProgress database named in an editable field, either
 * ordinary marks or exam marks, and exports the shown rows to the named file. A MarkProgress core
 * runs the queries in background jobs. The guard is given loadContracts to fill the student frame,
 * and showMarks runs only when the guard starts a run. showMarks also proposes the export file
 * name and sets opened_, and exportMarks refuses until a table has been shown.
 */
#include "academic/ui/TFMarkProgress.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>

#include "academic/core/PageFileName.h"
#include "academic/ui/TFFrameStudentList.h"
#include "academic/ui/MarkViewerParts.h"
#include "common/SqlText.h"
#include "widgets/BackgroundJob.h"
#include "widgets/PictureButton.h"
#include "widgets/TextGrid.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {

TFMarkProgress::TFMarkProgress(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр оценок в Зарвеле"), parent), context_(context),
      core_(std::make_unique<MarkProgress>(context))
{
    buildControls();
    guard_ = new WindowWorkGuard(*this, [this] { loadContracts(); });
    resize(900, 560);
}

TFMarkProgress::~TFMarkProgress() = default;

void TFMarkProgress::buildControls()
{
    frame_ = new TFFrameStudentList(this);
    database_ = new QLineEdit(QString::fromUtf8(MarkProgress::DefaultDatabase), this);
    database_->setObjectName(QStringLiteral("BaseName"));
    fileName_ = new QLineEdit(QStringLiteral("Название файла"), this);
    fileName_->setObjectName(QStringLiteral("FileName"));
    moduleMarks_ = viewerButton(QStringLiteral("Вывести обычные оценки"), "ModuleMarks", this);
    finalMarks_ = viewerButton(QStringLiteral("Вывести оценки по экзаменам"), "FinalMarks", this);
    export_ = viewerButton(QStringLiteral("Экспорт оценок студента в HTML"), "ExportMarks", this);
    grid_ = newViewerGrid(this, "DBGrid1");

    auto* controls = new QGridLayout;
    // The student frame spans two rows of column 0, beside the database label and field; the equal
    // stretches split the width in half.
    controls->addWidget(frame_, 0, 0, 2, 1);
    controls->addWidget(new QLabel(QStringLiteral("Название базы dbProgress"), this), 0, 1);
    controls->addWidget(database_, 1, 1, Qt::AlignTop);
    controls->addWidget(moduleMarks_, 2, 0);
    controls->addWidget(finalMarks_, 2, 1);
    controls->addWidget(export_, 3, 0);
    controls->addWidget(fileName_, 3, 1);
    controls->setColumnStretch(0, 1);
    controls->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(grid_, 1);

    connect(moduleMarks_, &PictureButton::clicked, this, [this] { showMarks(MarkTable::Module); });
    connect(finalMarks_, &PictureButton::clicked, this, [this] { showMarks(MarkTable::Final); });
    connect(export_, &PictureButton::clicked, this, [this] { exportMarks(); });
}

void TFMarkProgress::loadContracts()
{
    try {
        frame_->setRows(BackgroundJob::run([this] { return core_->loadContracts(); }), StudentSelection::First);
    } catch (const std::exception& error) {
        // On failure the frame keeps its previous rows and the error is shown.
        showViewerError(this, MarkProgress::ContractsError, error.what());
    }
}

void TFMarkProgress::showMarks(MarkTable table)
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    const auto contract = frame_->current();
    if (!contract) {
        showViewerError(this, "Не выбран студент.");
        return;
    }
    // The file name is proposed before the query, so it changes even when the query fails.
    fileName_->setText(QString::fromStdString(MarkProgress::fileName(table, frame_->studentText().toStdString())));
    try {
        ShownTable marks = BackgroundJob::run(
            [this, table, database = database_->text().toStdString(), id = contract->contractId] {
                return core_->marks(table, database, id);
            });
        grid_->setColumns(viewerColumns(marks, MarkProgress::columnWidths()));
        grid_->table().setRows(std::move(marks.rows));
        // Set only after the grid is filled, so a failed query never enables export.
        opened_ = true;
    } catch (const SqlInputError& error) {
        showViewerError(this, error.what());
    } catch (const std::exception& error) {
        showViewerError(this, MarkProgress::MarksError, error.what());
    }
}

void TFMarkProgress::exportMarks()
{
    if (!opened_) {
        showViewerError(this, MarkProgress::NothingShown);
        return;
    }
    try {
        // Rows are taken from the grid with an empty column list, and the file name is read from
        // the field, which the user may have edited; the export runs on the UI thread.
        core_->exportPage(fileName_->text().toStdString(), frame_->studentText().toStdString(),
                           ShownTable{{}, grid_->table().rows()});
    } catch (const std::exception& error) {
        showViewerError(this, "Не удалось сохранить оценки в файл.", error.what());
    }
}

}  // namespace zt
