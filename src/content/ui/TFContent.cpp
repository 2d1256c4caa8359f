/*
 * Builds the content statistics window and runs its three actions through a ContentStatistics
 * core, which writes into the window's log pane and gauge. The constructor lays out the menu, the
 * four tabs, the statistics group, the gauge, Stop and the log. It then creates the core and a
 * WindowWorkGuard that is given activate as its callback. listMissing and listCatalogue each hold
 * a WindowWorkGuard::Run and return at once when it has not started. Each calls the core through
 * BackgroundJob and fills the widgets from the result afterwards. kindRows_ and the kinds list are
 * kept in the same order, and checkedKindIds relies on that to turn checked rows into kind ids.
 */
#include "content/ui/TFContent.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/ProgressBarPort.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

// QString::fromStdString reads the bytes as UTF-8, so the Cyrillic names that come from settings
// and the core keep their text.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// The callers pass narrow literals. The caption goes through fromUtf8 so Cyrillic survives, while
// the object name is plain ASCII and is read as Latin-1.
PictureButton* button(const char* caption, const char* name, QWidget* parent)
{
    auto* made = new PictureButton(PictureButton::Kind::Other, QString::fromUtf8(caption), parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setMinimumHeight(25);
    return made;
}

// The body gets stretch 1, so it takes all the spare height and the caption label keeps its
// natural size.
QWidget* titled(const QString& title, QWidget* body, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(title, box));
    layout->addWidget(body, 1);
    return box;
}

}  // namespace

TFContent::TFContent(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Статистика заполнения контента"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    // buildMenu is what creates menu_, so it must run before setMenuBar receives the pointer.
    buildMenu();
    layout->setMenuBar(menu_);
    // Description is a narrow UTF-8 literal, so it is read with fromUtf8 rather than Latin-1.
    auto* description = new QLabel(QString::fromUtf8(Description), this);
    description->setWordWrap(true);
    layout->addWidget(description);

    auto* middle = new QHBoxLayout;
    tabs_ = new QTabWidget(this);
    tabs_->setUsesScrollButtons(false);  // all four tab captions stay readable
    tabs_->addTab(buildFoldersTab(), QStringLiteral("Пути к контенту"));
    tabs_->addTab(buildKindsTab(), QStringLiteral("Типы продуктов"));
    tabs_->addTab(buildCatalogueTab(), QStringLiteral("Каталог продуктов"));
    tabs_->addTab(buildFilesTab(), QStringLiteral("Список файлов"));
    middle->addWidget(tabs_, 1);
    middle->addWidget(buildStatistics());
    // The middle row gets stretch 3 and the log gets stretch 2. With 500 px of spare height, that
    // gives 300 px to the tabs and 200 px to the log.
    layout->addLayout(middle, 3);

    auto* bottom = new QHBoxLayout;
    gauge_ = new ProgressBarPort(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    stop_ = button("Стоп", "StopButton", this);
    stop_->setKind(PictureButton::Kind::Cancel);
    // Stop stays hidden until setRunning(true) shows it while a listing runs.
    stop_->setVisible(false);
    connect(stop_, &QAbstractButton::clicked, this, [this] { stop(); });
    bottom->addWidget(gauge_, 1);
    bottom->addWidget(stop_);
    layout->addLayout(bottom);
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    layout->addWidget(log_, 2);
    resize(790, 560);

    // The core keeps references to the log pane and the gauge. It reports through them and sees
    // stop requests through the gauge.
    core_ = std::make_unique<ContentStatistics>(context_, *log_, *gauge_);
    // The guard is built last, so every widget and core_ already exist whenever it calls activate.
    guard_ = new WindowWorkGuard(*this, [this] { activate(); });
}

// Members are destroyed before the QWidget base deletes its children, so core_ goes away before
// the log pane and gauge it refers to.
TFContent::~TFContent() = default;

void TFContent::buildMenu()
{
    menu_ = new QMenuBar(this);
    QMenu* import = menu_->addMenu(QStringLiteral("Импорт"));
    import->addAction(QStringLiteral("Импорт по каталогу с пропуском существующих файлов"), this,
                      [this] { listMissing(); });
    // The entries below have no operation of their own yet.
    import->addAction(QStringLiteral("Импорт из листа ожидания с пропуском существующих файлов"))->setEnabled(false);
    QMenu* season = import->addMenu(QStringLiteral("Импорт за..."));
    season->addAction(QStringLiteral("2011-2"))->setEnabled(false);
    season->addAction(QStringLiteral("2011-9"))->setEnabled(false);
    menu_->addMenu(QStringLiteral("Экспорт"))->setEnabled(false);
}

QWidget* TFContent::buildFoldersTab()
{
    folders_ = new QListWidget(this);
    folders_->setObjectName(QStringLiteral("ListBox1"));
    return titled(QStringLiteral("Пути к контенту:"), folders_, this);
}

QWidget* TFContent::buildKindsTab()
{
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    kinds_ = new QListWidget(tab);
    kinds_->setObjectName(QStringLiteral("CheckListBox2"));
    layout->addWidget(kinds_, 1);
    auto* buttons = new QHBoxLayout;
    auto* inUse = button("Использумые типы занятий", "Button10", tab);
    auto* list = button("Получить писок продуктов", "Button11", tab);
    connect(inUse, &QAbstractButton::clicked, this, [this] { checkKindsInUse(); });
    connect(list, &QAbstractButton::clicked, this, [this] { listCatalogue(); });
    buttons->addWidget(inUse);
    buttons->addWidget(list);
    layout->addLayout(buttons);
    return tab;
}

QWidget* TFContent::buildCatalogueTab()
{
    // The grid has four read-only columns, in the same order as the four CatalogueProduct fields
    // that listCatalogue writes per row.
    grid_ = new QTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("TPID"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setHorizontalHeaderLabels({QStringLiteral("TPID"), QStringLiteral("TPKINDID"), QStringLiteral("TPCode"),
                                      QStringLiteral("FileSize")});
    grid_->verticalHeader()->setVisible(false);
    return grid_;
}

QWidget* TFContent::buildFilesTab()
{
    zipFiles_ = new QPlainTextEdit(this);
    zipFiles_->setObjectName(QStringLiteral("ZipFiles"));
    return titled(QStringLiteral("Не акутальные продукты:"), zipFiles_, this);
}

QWidget* TFContent::buildStatistics()
{
    auto* box = new QGroupBox(QStringLiteral("Статистика"), this);
    auto* form = new QFormLayout(box);
    found_ = new QLabel(QStringLiteral("0"), box);
    processed_ = new QLabel(QStringLiteral("0"), box);
    present_ = new QLabel(QStringLiteral("0"), box);
    // presentShare_ shows a whole percentage from 0 to 100, which showStatistics computes.
    presentShare_ = new QProgressBar(box);
    presentShare_->setRange(0, 100);
    presentShare_->setValue(0);
    presentShare_->setToolTip(QStringLiteral("Доля продуктов, найденных в папке"));
    form->addRow(QStringLiteral("Найдено записей:"), found_);
    form->addRow(QStringLiteral("Обработано записей:"), processed_);
    form->addRow(QStringLiteral("Найдено продуктов:"), present_);
    form->addRow(presentShare_);
    return box;
}

void TFContent::activate()
{
    // The folders are rebuilt from settings on every activation. The first row is selected so that
    // listMissing has a current item.
    folders_->clear();
    for (const std::string& folder : context_.settings.contentFolders)
        folders_->addItem(qt(folder));
    if (folders_->count() > 0)
        folders_->setCurrentRow(0);
    // Kinds load only while kindRows_ is empty. A failed load, or one that returns no kinds, is
    // therefore retried on the next activation.
    if (kindRows_.empty())
        loadKinds();
}

void TFContent::loadKinds()
{
    try {
        // kindRows_ is assigned only on success. On an exception, the earlier rows and the list
        // stay as they were and the error is logged.
        kindRows_ = BackgroundJob::run([this] { return core_->loadKinds(); });
    } catch (const std::exception& error) {
        log_->addLine(std::string("Не удалось загрузить типы продуктов: ") + error.what());
        return;
    }
    // The list is rebuilt in kindRows_ order with every row checkable and unchecked, so row i
    // stands for kindRows_[i].
    kinds_->clear();
    for (const ProductKind& kind : kindRows_) {
        auto* item = new QListWidgetItem(qt(kind.name), kinds_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFContent::checkKindsInUse()
{
    // Matching is by displayed name. A row whose text appears in kindsInUse is checked, and every
    // other row is unchecked, so checks set by hand are overwritten.
    const auto& names = ContentStatistics::kindsInUse();
    for (int i = 0; i < kinds_->count(); ++i) {
        const std::string name = kinds_->item(i)->text().toStdString();
        const bool inUse = std::find(names.begin(), names.end(), name) != names.end();
        kinds_->item(i)->setCheckState(inUse ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<std::string> TFContent::checkedKindIds() const
{
    std::vector<std::string> ids;
    // The loop is bounded by both sizes, so the list and kindRows_ can never be read past each
    // other. For example, with three kinds and rows 0 and 2 checked, the result is the ids of
    // kindRows_[0] and kindRows_[2].
    for (int i = 0; i < kinds_->count() && i < static_cast<int>(kindRows_.size()); ++i)
        if (kinds_->item(i)->checkState() == Qt::Checked)
            ids.push_back(kindRows_[static_cast<std::size_t>(i)].id);
    return ids;
}

void TFContent::setRunning(bool running)
{
    stop_->setVisible(running);
    // The gauge's stop request is cleared when a run starts, not when it ends, so a Stop pressed
    // late in one run does not reach the next.
    if (running)
        gauge_->clearStop();
}

void TFContent::stop()
{
    stop_->setVisible(false);
    // Stop is hidden at once. The request reaches the running listing through gauge_, which the
    // core shares.
    gauge_->requestStop();
}

void TFContent::listMissing()
{
    WindowWorkGuard::Run run(*guard_);
    // While the guard refuses a run, the click does nothing at all.
    if (!run.started())
        return;
    const QListWidgetItem* chosen = folders_->currentItem();
    // With no folder selected, an empty path is passed to missingProducts.
    const std::string folder = chosen ? chosen->text().toStdString() : std::string();
    zipFiles_->clear();
    setRunning(true);
    // The memo is hidden during the run and shown again at the end, whether the listing succeeded
    // or failed.
    zipFiles_->setVisible(false);
    MissingProducts missing;
    // On failure, missing keeps its default value. The memo and statistics are then filled from
    // that default, and setRunning(false) still runs.
    try {
        missing = BackgroundJob::runInteractive([this, &folder] { return core_->missingProducts(folder); });
    } catch (const std::exception& error) {
        log_->addLine(ContentStatistics::ListingFailedLine);
        log_->addLine(error.what());
    }
    QStringList names;
    for (const std::string& name : missing.files)
        names << qt(name);
    zipFiles_->setPlainText(names.join(QLatin1Char('\n')));
    zipFiles_->setVisible(true);
    showStatistics(missing);
    setRunning(false);
}

void TFContent::showStatistics(const MissingProducts& missing)
{
    found_->setText(QString::number(missing.found));
    processed_->setText(QString::number(missing.processed));
    present_->setText(QString::number(missing.present));
    // The percentage rounds down: 7 present out of 9 processed gives 700 / 9 = 77. With nothing
    // processed, the bar shows 0 instead of dividing by zero.
    presentShare_->setValue(missing.processed > 0 ? static_cast<int>(missing.present * 100 / missing.processed) : 0);
}

void TFContent::listCatalogue()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    // If no kinds are checked, an empty id list is passed to catalogue.
    const std::vector<std::string> ids = checkedKindIds();
    std::vector<CatalogueProduct> products;
    try {
        products = BackgroundJob::run([this, &ids] { return core_->catalogue(ids); });
    } catch (const std::exception& error) {
        // A failure is shown in a dialog and the grid keeps its earlier rows.
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {"Описание ошибки:", error.what()});
        return;
    }
    // The grid is hidden while it is filled. clearContents followed by setRowCount to the product
    // count leaves no cells from the previous listing, and each new item is owned by the grid.
    grid_->setVisible(false);
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(products.size()));
    for (std::size_t i = 0; i < products.size(); ++i) {
        const int row = static_cast<int>(i);
        const CatalogueProduct& product = products[i];
        grid_->setItem(row, 0, new QTableWidgetItem(qt(product.tpid)));
        grid_->setItem(row, 1, new QTableWidgetItem(qt(product.kindId)));
        grid_->setItem(row, 2, new QTableWidgetItem(qt(product.code)));
        grid_->setItem(row, 3, new QTableWidgetItem(qt(product.fileSize)));
    }
    grid_->setVisible(true);
}

}  // namespace zt
