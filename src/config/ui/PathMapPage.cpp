/*
 * Edits settings.pathMap, a list of Windows-prefix to local-folder pairs, in an editable grid. The
 * page also shows two derived views: the share mounts reported by context_.shareMounts, and the
 * setting paths WindowsPathReview still leaves unmapped. tableToModel is the only path from grid
 * to model. It keeps usable rows up to PathMapSettings::MaxEntries, colours faulty rows red, and
 * writes the model and marks it changed only when the list differs. modelToTable goes the other
 * way. The filling_ flag keeps programmatic grid writes out of the cellChanged handler, and each
 * change ends in showUnmapped so that list follows the map.
 */
#include "config/ui/PathMapPage.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "config/core/PathMap.h"
#include "config/core/PathMapSettings.h"
#include "config/core/SettingsService.h"
#include "config/core/ShareMounts.h"
#include "config/core/WindowsPathReview.h"

namespace zt {
namespace {

constexpr int WindowsColumn = 0;
constexpr int LocalColumn = 1;

// This is the tooltip for non-blank rows that PathMap::isUsable rejects.
const QString FaultyRow = QStringLiteral(
    "Путь Windows начинается с буквы диска (C:\\) или имени общей папки (\\\\СЕРВЕР\\Папка), "
    "папка этого компьютера — с «/». Строка не действует, пока не исправлена.");

QString qt(const std::string& text) { return QString::fromStdString(text); }

QTableWidget* table(const QString& name, const QStringList& headers, QWidget* parent)
{
    // The grid starts with no rows and one column per header. Single row selection lets currentRow
    // identify the row for remove and choose.
    auto* grid = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

QPushButton* button(const char* caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

}  // namespace

PathMapPage::PathMapPage(AppContext& context, SettingsService& service, QWidget* parent)
    : QWidget(parent), context_(context), service_(service)
{
    setObjectName(QStringLiteral("PathMapPage"));
    // chooser_ is stored as a function and opens a directory dialog. An empty result means the
    // user cancelled, which chooseFolder checks.
    chooser_ = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Папка этого компьютера"), start);
    };
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral("Пути Windows из настроек, профилей, локальной базы и списка серверов программа ищет в "
                       "папках этого компьютера.\nРегистр букв пути Windows не важен; побеждает самый длинный "
                       "префикс. В настройках пути остаются такими, как записаны."),
        this);
    layout->addWidget(note);
    layout->addWidget(buildMap(), 3);
    auto* lower = new QHBoxLayout;
    lower->addWidget(buildMounts(), 1);
    lower->addWidget(buildUnmapped(), 1);
    layout->addLayout(lower, 2);
    // The grid is filled from the model first. refreshMounts then ends in showUnmapped, so the
    // unmapped list is built once the table and mounts are in place.
    modelToTable();
    refreshMounts();
}

QWidget* PathMapPage::buildMap()
{
    auto* box = new QGroupBox(QStringLiteral("Сопоставление путей"), this);
    auto* layout = new QVBoxLayout(box);
    map_ = table(QStringLiteral("PathMapGrid"),
                 {QStringLiteral("Путь Windows (диск или общая папка)"), QStringLiteral("Папка этого компьютера")}, box);
    // setItem emits cellChanged for each cell. filling_ keeps bulk fills from writing half-built
    // rows into the model.
    connect(map_, &QTableWidget::cellChanged, this, [this] {
        if (!filling_)
            tableToModel();
    });
    layout->addWidget(map_, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = button("Добавить", "PathMapAdd", box);
    auto* remove = button("Удалить", "PathMapRemove", box);
    auto* choose = button("Выбрать папку...", "PathMapChoose", box);
    connect(add, &QPushButton::clicked, this, [this] { addRow(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeCurrentRow(); });
    connect(choose, &QPushButton::clicked, this, [this] { chooseFolder(); });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(choose);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return box;
}

QWidget* PathMapPage::buildMounts()
{
    auto* box = new QGroupBox(QStringLiteral("Подключённые общие папки (находятся сами)"), this);
    auto* layout = new QVBoxLayout(box);
    mounts_ = table(QStringLiteral("ShareMountsGrid"), {QStringLiteral("Общая папка"), QStringLiteral("Точка подключения")},
                    box);
    // Mounts are only shown here; they are found by context_.shareMounts, not edited.
    mounts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(mounts_, 1);
    auto* refresh = button("Обновить", "ShareMountsRefresh", box);
    connect(refresh, &QPushButton::clicked, this, [this] { refreshMounts(); });
    mountsNote_ = new QLabel(box);
    mountsNote_->setObjectName(QStringLiteral("ShareMountsNote"));
    auto* row = new QHBoxLayout;
    row->addWidget(refresh);
    row->addWidget(mountsNote_, 1);
    layout->addLayout(row);
    return box;
}

QWidget* PathMapPage::buildUnmapped()
{
    auto* box = new QGroupBox(QStringLiteral("Не сопоставленные пути настроек"), this);
    auto* layout = new QVBoxLayout(box);
    unmapped_ = new QListWidget(box);
    unmapped_->setObjectName(QStringLiteral("UnmappedPaths"));
    layout->addWidget(unmapped_, 1);
    unmappedTitle_ = new QLabel(box);
    unmappedTitle_->setObjectName(QStringLiteral("UnmappedCount"));
    layout->addWidget(unmappedTitle_);
    return box;
}

std::vector<PathMapEntry> PathMapPage::rows() const
{
    std::vector<PathMapEntry> out;
    for (int row = 0; row < map_->rowCount(); ++row) {
        auto cell = [this, row](int column) {
            const QTableWidgetItem* item = map_->item(row, column);
            return item ? item->text().trimmed().toStdString() : std::string();
        };
        // Every row is returned, blank and faulty ones included. Callers decide which rows to
        // keep.
        out.push_back({cell(WindowsColumn), cell(LocalColumn)});
    }
    return out;
}

void PathMapPage::tableToModel()
{
    std::vector<PathMapEntry> usable;
    const auto all = rows();
    // setToolTip and setForeground change item data and emit cellChanged. Without filling_, this
    // function would be entered again from its own loop.
    filling_ = true;
    for (int row = 0; row < static_cast<int>(all.size()); ++row) {
        const PathMapEntry& entry = all[static_cast<std::size_t>(row)];
        const bool blank = entry.windowsPrefix.empty() && entry.localFolder.empty();
        const bool good = PathMap::isUsable(entry);
        // Once MaxEntries usable rows are collected, later usable rows stay in the grid,
        // uncoloured, but do not reach the model.
        if (good && usable.size() < PathMapSettings::MaxEntries)
            usable.push_back(entry);
        for (int column : {WindowsColumn, LocalColumn}) {
            if (QTableWidgetItem* item = map_->item(row, column)) {
                // Blank rows are neither saved nor marked, so a freshly added empty row is not
                // red.
                item->setToolTip(good || blank ? QString() : FaultyRow);
                item->setForeground(good || blank ? palette().text() : QBrush(Qt::red));
            }
        }
    }
    filling_ = false;
    // Editing only a faulty or blank row leaves the usable list equal to the model, so no change
    // is marked.
    if (usable != context_.settings.pathMap) {
        context_.settings.pathMap = usable;
        service_.markChanged();
    }
    showUnmapped();
}

void PathMapPage::modelToTable()
{
    filling_ = true;
    // Every row rebuilt here comes from the model, so tableToModel would keep all of them.
    map_->setRowCount(0);
    for (const auto& entry : context_.settings.pathMap) {
        const int row = map_->rowCount();
        map_->insertRow(row);
        map_->setItem(row, WindowsColumn, new QTableWidgetItem(qt(entry.windowsPrefix)));
        map_->setItem(row, LocalColumn, new QTableWidgetItem(qt(entry.localFolder)));
    }
    filling_ = false;
    showUnmapped();
}

void PathMapPage::refresh()
{
    // Rows being typed stay; a map changed elsewhere (loaded, cancelled) replaces them.
    std::vector<PathMapEntry> usable;
    // If the grid's usable rows equal the model, any extra blank or faulty rows are rows in
    // progress, and the grid is kept.
    for (const auto& entry : rows())
        if (PathMap::isUsable(entry))
            usable.push_back(entry);
    if (usable != context_.settings.pathMap)
        modelToTable();
    else
        showUnmapped();
}

void PathMapPage::refreshMounts()
{
    // With no shareMounts object, the mount list is empty and the note says nothing is mounted.
    if (context_.shareMounts)
        context_.shareMounts->refresh();
    const auto mounts = context_.shareMounts ? context_.shareMounts->current() : std::vector<PathMapEntry>{};
    mounts_->setRowCount(0);
    for (const auto& mount : mounts) {
        const int row = mounts_->rowCount();
        mounts_->insertRow(row);
        mounts_->setItem(row, 0, new QTableWidgetItem(qt(mount.windowsPrefix)));
        mounts_->setItem(row, 1, new QTableWidgetItem(qt(mount.localFolder)));
    }
    mountsNote_->setText(mounts.empty() ? QStringLiteral("Общие папки (cifs, smb3) не подключены.")
                                        : QStringLiteral("Подключено: %1").arg(mounts.size()));
    showUnmapped();
}

void PathMapPage::showUnmapped()
{
    unmapped_->clear();
    // WindowsPathReview is built fresh from the context on each call, so each call reads the
    // current context.
    const auto paths = WindowsPathReview(context_).unmapped();
    for (const auto& item : paths)
        unmapped_->addItem(qt(item.path + "  (" + item.setting + ")"));
    unmappedTitle_->setText(paths.empty() ? QStringLiteral("Все пути Windows настроек сопоставлены.")
                                          : QStringLiteral("Не сопоставлено: %1").arg(paths.size()));
}

void PathMapPage::addRow(const PathMapEntry& entry)
{
    const int row = map_->rowCount();
    filling_ = true;
    map_->insertRow(row);
    map_->setItem(row, WindowsColumn, new QTableWidgetItem(qt(entry.windowsPrefix)));
    map_->setItem(row, LocalColumn, new QTableWidgetItem(qt(entry.localFolder)));
    filling_ = false;
    // This runs after filling_ is cleared. Focus goes to the Windows column for an empty prefix,
    // otherwise to the local column.
    map_->setCurrentCell(row, entry.windowsPrefix.empty() ? WindowsColumn : LocalColumn);
    tableToModel();
}

void PathMapPage::removeCurrentRow()
{
    // With no current row, nothing is removed and the model is left as it is.
    const int row = map_->currentRow();
    if (row < 0)
        return;
    map_->removeRow(row);
    tableToModel();
}

void PathMapPage::chooseFolder()
{
    // With no current row, a blank row is added and made current, so the chosen folder lands in a
    // new row.
    int row = map_->currentRow();
    if (row < 0) {
        addRow();
        row = map_->currentRow();
    }
    const QTableWidgetItem* current = map_->item(row, LocalColumn);
    // The dialog starts at the row's current local folder, or at the program folder when that cell
    // is missing or empty.
    const QString chosen = chooser_(current && !current->text().isEmpty() ? current->text()
                                                                          : qt(context_.programFolder.string()));
    if (chosen.isEmpty())
        return;
    // The row reaches the model only once PathMap::isUsable accepts it. Until then, tableToModel
    // colours it as faulty.
    map_->setItem(row, LocalColumn, new QTableWidgetItem(chosen));  // cellChanged updates the model
}

}  // namespace zt
