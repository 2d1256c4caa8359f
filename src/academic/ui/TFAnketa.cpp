/*
 * Builds the test or questionnaire report from the window's choices and saves it to a file. build
 * reads the two radio groups, the two days and the file name, runs the core's build off the UI
 * thread, and keeps the result in rows_. It then shows that result in the grid and puts the core's
 * file name for the choice into the file name box. save writes rows_ under the name in that box,
 * and the guard keeps build and save from running at once.
 */
#include "academic/ui/TFAnketa.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

#include "academic/core/PageFileName.h"
#include "common/DisplayDate.h"
#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/DayPicker.h"
#include "widgets/GridColumns.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/RowGrid.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

// Widths of the six report columns, in grid order, passed to GridColumns::fit after filling.
constexpr std::array<int, 6> ColumnWidths{200, 100, 100, 100, 75, 125};

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TFAnketa::TFAnketa(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Формирование отчета по тестированию и анкетированию"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setPlainText(QStringLiteral("Log"));
    // The core is made after the log pane it is given.
    core_ = std::make_unique<AnketaReport>(context_, *log_);
    grid_ = newRowGrid(this, "AnketaGrid");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildChoicePanel());
    layout->addWidget(grid_, 3);
    layout->addWidget(log_, 1);
    connect(build_, &PictureButton::clicked, this, [this] { build(); });
    connect(save_, &PictureButton::clicked, this, [this] { save(); });
    // Nothing is loaded on activation; the guard only keeps the two buttons from running at once.
    guard_ = new WindowWorkGuard(*this, [] {});
    resize(780, 560);
}

TFAnketa::~TFAnketa() = default;

QButtonGroup* TFAnketa::radioGroup(const QString& title, const QStringList& items, QWidget* parent, QWidget*& box)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], frame);
        // The first button starts checked and ids are the item indices, so a button is always
        // checked and checkedId gives its index.
        radio->setChecked(i == 0);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    // The group box goes out through box for the caller's layout; the returned group is what build
    // reads.
    box = frame;
    return group;
}

QWidget* TFAnketa::buildChoicePanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* box = nullptr;
    kind_ = radioGroup(QStringLiteral("Сформировать отчет по"), {"Анкетрованию", "Тестированию"}, panel, box);
    layout->addWidget(box);
    filter_ = radioGroup(QStringLiteral("Фильтрация"), {"Полный отчет", "Только те, кто не прошел"}, panel, box);
    layout->addWidget(box);

    auto* right = new QFormLayout;
    from_ = newDayPicker(panel, "FromDay");
    from_->setDate(QDate(2010, 9, 1));
    to_ = newDayPicker(panel, "ToDay");
    to_->setDate(QDate(2012, 9, 1));
    auto* days = new QHBoxLayout;
    days->addWidget(from_);
    days->addWidget(new QLabel(QStringLiteral("по:"), panel));
    days->addWidget(to_);
    right->addRow(QStringLiteral("С:"), days);
    fileName_ = new QLineEdit(QStringLiteral("Название файла.htm"), panel);
    fileName_->setObjectName(QStringLiteral("FileName"));
    right->addRow(QStringLiteral("Имя файла:"), fileName_);
    build_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Сформировать"), panel);
    build_->setObjectName(QStringLiteral("Build"));
    save_ = new PictureButton(PictureButton::Kind::Other, QStringLiteral("Сохранить в файл"), panel);
    save_->setObjectName(QStringLiteral("Save"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(build_);
    buttons->addWidget(save_);
    right->addRow(buttons);
    layout->addLayout(right, 1);
    return panel;
}

void TFAnketa::build()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    AnketaChoice choice;
    // The checked button's index is cast straight to the enum, so index 0 becomes enum value 0,
    // and reordering the items changes what is built.
    choice.kind = static_cast<AnketaKind>(kind_->checkedId());
    choice.filter = static_cast<AnketaFilter>(filter_->checkedId());
    choice.answered = {dayOf(from_->date()), dayOf(to_->date())};
    const std::string current = fileName_->text().toStdString();
    const auto result = BackgroundJob::run([&] { return core_->build(choice, current); });
    // A failed build leaves the grid, rows_ and the file name as they were.
    if (!result)
        return;
    rows_ = *result;
    fillGrid();
    // The file name box is replaced by the name the core derives from the choice, so save then
    // uses it unless the user edits it.
    fileName_->setText(qt(AnketaReport::fileName(choice)));
}

void TFAnketa::fillGrid()
{
    grid_->clear();
    // clear drops the old items and headers before the sizes are set from the result.
    grid_->setColumnCount(static_cast<int>(rows_.columns.size()));
    QStringList captions;
    for (const auto& column : rows_.columns)
        captions << qt(column);
    grid_->setHorizontalHeaderLabels(captions);
    grid_->setRowCount(static_cast<int>(rows_.rows.size()));
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const SqlRow& values = rows_.rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < grid_->columnCount(); ++column) {
            std::string text = values.at(static_cast<std::size_t>(column)).text();
            // The sixth column holds a date and time and is shown in display form; all other
            // values go in as text unchanged.
            if (column == 5)
                text = displayDateTime(text);
            grid_->setItem(row, column, new QTableWidgetItem(qt(text)));
        }
    }
    GridColumns::fit(*grid_, ColumnWidths);
}

void TFAnketa::save()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    // The name is read at save time, so edits made after build are what save uses.
    const std::string name = fileName_->text().toStdString();
    try {
        BackgroundJob::run([&] { return core_->save(rows_, name); });
    } catch (const PageFileNameError& error) {
        log_->addLine(error.what());
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
    } catch (const std::exception& error) {
        log_->addLine(std::string("   ") + error.what());
    }
}

}  // namespace zt
