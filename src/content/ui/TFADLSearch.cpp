/*
 * Shows the searches of an ADLSearch.xml file in a read-only grid. readList picks the file through
 * the source radio group, reads it whole, parses it with AdlSearchFile and fills one row per
 * search. Of the other side-panel controls, the editing buttons and the auto-download box are
 * built disabled.
 */
#include "content/ui/TFADLSearch.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/PathText.h"
#include "config/core/AppContext.h"
#include "config/core/DcClientFolders.h"
#include "content/core/AdlSearchFile.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Each radio button gets its index as its id, and the first button is checked, so a group starts
// with one choice made. sourceFolder relies on ids 0, 1 and 2 following the item order.
QGroupBox* choices(const QString& title, const QStringList& items, QButtonGroup* group, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    group->button(0)->setChecked(true);
    return box;
}

}  // namespace

TFADLSearch::TFADLSearch(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Управление файлом ADLSearch.xml"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    grid_ = new QTableWidget(this);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resetGrid();
    top->addWidget(grid_, 1);
    top->addWidget(buildSide());
    layout->addLayout(top, 1);
    log_ = new LogPane(this);
    log_->setMinimumHeight(90);
    layout->addWidget(log_);
    resize(980, 600);
}

QWidget* TFADLSearch::buildSide()
{
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* read = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Получить список"), side);
    connect(read, &QAbstractButton::clicked, this, &TFADLSearch::readList);
    layout->addWidget(read);
    // Editing the file from here is not available yet: these controls are shown disabled.
    for (const char* caption : {"Добавить в список", "Удалить из списка", "Удалить что скачано", "Очистить список",
                                "Обновить файл ADSearch"}) {
        auto* button = new PictureButton(QString::fromUtf8(caption), side);
        button->setEnabled(false);
        layout->addWidget(button);
    }
    layout->addWidget(new QLabel(QStringLiteral("Группа для новых файлов:"), side));
    group_ = new QLineEdit(QStringLiteral("ZarvelIK"), side);
    layout->addWidget(group_);
    source_ = new QButtonGroup(this);
    layout->addWidget(choices(QStringLiteral("Источник ADLSearch"),
                              {QStringLiteral("Папка пользователя"), QStringLiteral("Папка программы DC++"),
                               QStringLiteral("Папка программы Зарвел-ИК")},
                              source_, side));
    sizeRule_ = new QButtonGroup(this);
    layout->addWidget(choices(QStringLiteral("Учитывать размер файла (при добавлении/удалении)"),
                              {QStringLiteral("Не учитывать"), QStringLiteral("Примерный размер файла +/- 256 байт"),
                               QStringLiteral("Точный размер файла")},
                              sizeRule_, side));
    autoDownload_ = new QCheckBox(QStringLiteral("Закачивать файлы после их обнаружения в файл-листе"), side);
    autoDownload_->setEnabled(false);
    layout->addWidget(autoDownload_);
    layout->addStretch(1);
    return side;
}

void TFADLSearch::resetGrid()
{
    // clear also drops the header labels, so they are set again on every reset. A row count of 0
    // empties the grid before a new read.
    grid_->clear();
    grid_->setRowCount(0);
    grid_->setColumnCount(6);
    grid_->setHorizontalHeaderLabels({QStringLiteral("ZIP"), QStringLiteral("Группа"), QStringLiteral("Искать?"),
                                      QStringLiteral("Мин размер"), QStringLiteral("Макс размер"),
                                      QStringLiteral("Автоскачивание")});
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// The user's folder and the client's folder both hold the client's own copy; the third
// choice is the copy the export writes into the program folder when the client is missing.
std::string TFADLSearch::sourceFolder() const
{
    // Id 2 is the program folder and id 0 the user folder. Any other id, of which only 1 exists,
    // gives the client's install folder.
    if (source_->checkedId() == 2)
        return CheckPath(context_.programFolder.string());
    if (source_->checkedId() == 0)
        return DcClientFolders::userFolder(context_.settings, context_.session);
    return DcClientFolders::installFolder(context_.settings, context_.session);
}

void TFADLSearch::readList()
{
    resetGrid();
    // The folder text and the file name are joined by plain string concatenation, so the folder
    // text must end with its separator.
    const std::filesystem::path file = sourceFolder() + AdlSearchFile::FileName;
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened is logged as not found, and the grid stays empty.
    if (!in) {
        log_->addLine("Файл не найден: " + file.string());
        return;
    }
    std::ostringstream text;
    // The whole file is read as bytes into one string before parse sees it.
    text << in.rdbuf();
    const auto entries = AdlSearchFile::parse(text.str());
    // The row count is set first so that setItem can fill each cell of each row. The cells follow
    // the column headers in order.
    grid_->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const AdlSearchEntry& e = entries[static_cast<std::size_t>(row)];
        const std::string cells[] = {e.searchString, e.group, e.active, e.minSize, e.maxSize, e.autoQueue};
        for (int column = 0; column < 6; ++column)
            grid_->setItem(row, column, new QTableWidgetItem(qt(cells[column])));
    }
    // The log line gives the path and the number of searches found, which is 0 for a file with
    // none.
    log_->addLine("Прочитан файл " + file.string() + ": поисков " + std::to_string(entries.size()));
}

}  // namespace zt
