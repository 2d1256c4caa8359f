/*
 * Shows the newest rows of the student application's error log and empties that log. The window
 * owns the widgets, and StudentErrorLog does the database work, writing its messages to the
 * window's log pane. Both buttons run their module call through BackgroundJob and change the grid
 * only after the call has returned and succeeded.
 */
#include "dbservice/ui/TFErrorLogZarvelStudent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dbservice/core/StudentErrorLog.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/ResultRows.h"
#include "widgets/TextGrid.h"

namespace zt {

TFErrorLogZarvelStudent::TFErrorLogZarvelStudent(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр лога ошибок из \"Зарвел-студент\""), parent), context_(context)
{
    // The controls must exist first, because the module is built with a reference to log_.
    buildControls();
    module_ = std::make_unique<StudentErrorLog>(context_, *log_);
    connect(show_, &QAbstractButton::clicked, this, [this] { showEntries(); });
    connect(clear_, &QAbstractButton::clicked, this, [this] { clearLog(); });
    resize(800, 560);
}

TFErrorLogZarvelStudent::~TFErrorLogZarvelStudent() = default;

void TFErrorLogZarvelStudent::buildControls()
{
    // The count starts as the text "50". It is passed on as typed, with no check here.
    count_ = new QLineEdit(QStringLiteral("50"), this);
    count_->setObjectName(QStringLiteral("RowCount"));
    count_->setFixedWidth(70);
    show_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Отобразить"), this);
    show_->setObjectName(QStringLiteral("ShowButton"));
    show_->setFixedSize(140, 25);
    clear_ = new PictureButton(PictureButton::Kind::Cancel, QStringLiteral("Очистить лог ошибок из базы"), this);
    clear_->setObjectName(QStringLiteral("ClearButton"));
    clear_->setFixedSize(220, 25);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Вывести последние:"), this));
    top->addWidget(count_);
    top->addWidget(new QLabel(QStringLiteral("строк"), this));
    top->addWidget(show_);
    top->addStretch(1);
    top->addWidget(clear_);

    grid_ = new TextGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The grid gets three parts of the height and the log pane one.
    layout->addWidget(grid_, 3);
    layout->addWidget(log_, 1);
}

void TFErrorLogZarvelStudent::showEntries()
{
    const std::string count = count_->text().toStdString();
    // An empty optional means the module failed and has already reported it, so the grid keeps its
    // last contents.
    std::optional<SqlResult> result = BackgroundJob::run([&] { return module_->show(count); });
    if (!result)
        return;
    QStringList headers;
    // The headers come from the result's own columns, so the grid takes whatever shape the query
    // returns.
    for (const std::string& column : result->columns)
        headers << QString::fromStdString(column);
    grid_->setHeaders(headers);
    grid_->table().setRows(gridRowsOf(*result));
}

// Only the rows are emptied; the headers of the last listing stay. If module_->clear() returns
// false, the grid is left as it was.
void TFErrorLogZarvelStudent::clearLog()
{
    // The rows on screen are gone from the table: the grid must not go on showing them.
    if (BackgroundJob::run([this] { return module_->clear(); }))
        grid_->table().setRows({});
}

}  // namespace zt
