/*
 * Builds the curricula window and drives its work: the choices panel feeds extractRequest, whose
 * result rows land in rows_ and the extract grid; filter() compares rows_ with the first content
 * folder and keeps products_, which showResult and the three exports read. So a filter uses the
 * last extract, and an export uses the last filter. The work guard is handed loadLists as its
 * callback. showExtract and filter hold a WindowWorkGuard::Run and return at once when it does not
 * start. They also swap Show for Stop around the background call. Every failure ends in the same
 * critical message box.
 */
#include "academic/ui/TFCurriculum.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "content/core/DownloadList.h"
#include "content/core/ProductListExport.h"
#include "platform/SqlClient.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/ProgressBarPort.h"
#include "widgets/TextGrid.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

// QString::fromStdString reads the bytes as UTF-8, so the core's std::string texts must be UTF-8.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// Every button of the window is made here, so all get the same minimum height of 25 and are owned
// by their Qt parent.
PictureButton* button(PictureButton::Kind kind, const QString& caption, QWidget* parent)
{
    auto* made = new PictureButton(kind, caption, parent);
    made->setMinimumHeight(25);
    return made;
}

// Each catch in this file, and the folder check in filter, reports through this modal box titled
// "Ошибка" with the exception's what() text.
void showGeneralError(QWidget* parent, const std::exception& error)
{
    QMessageBox::critical(parent, QStringLiteral("Ошибка"), qt(error.what()));
}

}  // namespace

// Member creation order matters: log_ and progress_ come before core_, and the three pages come
// before setRunning.
TFCurriculum::TFCurriculum(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр учебных планов"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    progress_ = new ProgressBarPort(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    // Curriculum takes references to the log pane and the progress bar, so both must exist before
    // this line.
    core_ = std::make_unique<Curriculum>(context_, *log_, *progress_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    extractGrid_ = new TextGrid(pages_);
    extractGrid_->setObjectName(QStringLiteral("ExtractGrid"));
    std::vector<TextGrid::Column> columns;
    for (const auto& caption : Curriculum::captions())
        columns.push_back({qt(caption), 90});
    extractGrid_->setColumns(columns);
    // The tab order is relied on elsewhere: showExtract switches to index 0 (extract) and filter
    // to index 2 (result).
    pages_->addTab(extractGrid_, QStringLiteral("Просмотр выписки"));
    pages_->addTab(buildKindPage(), QStringLiteral("Импорт в DC++"));
    pages_->addTab(buildResultPage(), QStringLiteral("Результат фильтрации"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildChoices());
    layout->addWidget(progress_);
    // With stretch factors 3 and 1, the pages get three quarters of the spare height and the log
    // gets one quarter.
    layout->addWidget(pages_, 3);
    log_->setMinimumHeight(80);
    layout->addWidget(log_, 1);
    guard_ = new WindowWorkGuard(*this, [this] { loadLists(); });
    // This is the idle state: Show visible, Stop hidden, Save enabled. It needs the buttons that
    // buildChoices has already created.
    setRunning(false);
    resize(980, 680);
}

TFCurriculum::~TFCurriculum() = default;

bool TFCurriculum::running() const { return guard_->running(); }

// Each radio's id is its position in items, and checkedId() is later cast straight to
// CurriculumScope or ProductFilter. So the order of the captions decides which enum value each one
// means. Only the button at index checked starts selected.
QButtonGroup* TFCurriculum::radios(QWidget* parent, const QStringList& items, int checked, QLayout* into)
{
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], parent);
        radio->setChecked(i == checked);
        group->addButton(radio, i);
        into->addWidget(radio);
    }
    return group;
}

// The first item of both season boxes is AllSeasons. extractRequest reads index 0 as "no season"
// and leaves that field unset. Show and Stop share one place in the column, and setRunning shows
// only one of them.
QWidget* TFCurriculum::buildChoices()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    admission_ = new QComboBox(panel);
    admission_->setObjectName(QStringLiteral("Admission"));
    admission_->addItem(QString::fromUtf8(Curriculum::AllSeasons));
    for (const auto& season : Curriculum::admissionSeasons())
        admission_->addItem(qt(season));
    code_ = new QComboBox(panel);
    code_->setObjectName(QStringLiteral("Code"));
    code_->setMinimumWidth(140);
    shown_ = new QComboBox(panel);
    shown_->setObjectName(QStringLiteral("Shown"));
    shown_->addItem(QString::fromUtf8(Curriculum::AllSeasons));
    for (const auto& season : Curriculum::shownSeasons())
        shown_->addItem(qt(season));
    form->addRow(QStringLiteral("Год набора:"), admission_);
    form->addRow(QStringLiteral("Код учебного плана:"), code_);
    form->addRow(QStringLiteral("Отобразить сезоны:"), shown_);
    row->addLayout(form);

    auto* options = new QVBoxLayout;
    testingOnly_ = new QCheckBox(QStringLiteral("Только занятия в ZADUZU"), panel);
    testingOnly_->setChecked(true);
    allColumns_ = new QCheckBox(QStringLiteral("Заполнять все колонки"), panel);
    options->addWidget(testingOnly_);
    options->addWidget(allColumns_);
    row->addLayout(options);

    auto* scopeBox = new QGroupBox(panel);
    auto* scopeLayout = new QVBoxLayout(scopeBox);
    scope_ = radios(scopeBox, {QStringLiteral("Текущий УП"), QStringLiteral("Все используемые УП"), QStringLiteral("Важные продукты")},
                    0, scopeLayout);
    row->addWidget(scopeBox);

    auto* buttons = new QVBoxLayout;
    show_ = button(PictureButton::Kind::Ok, QStringLiteral("Вывести учебный план"), panel);
    save_ = button(PictureButton::Kind::Other, QStringLiteral("Сохранить УП в HTML"), panel);
    stop_ = button(PictureButton::Kind::Cancel, QStringLiteral("Стоп"), panel);
    buttons->addWidget(show_);
    buttons->addWidget(stop_);
    buttons->addWidget(save_);
    row->addLayout(buttons);
    row->addStretch(1);
    connect(show_, &PictureButton::clicked, this, [this] { showExtract(); });
    connect(save_, &PictureButton::clicked, this, [this] { savePage(); });
    connect(stop_, &PictureButton::clicked, this, [this] { stop(); });
    return panel;
}

// kinds_ stays empty until loadLists fills it. The two preset buttons replace the check marks by
// item text through selectKinds.
QWidget* TFCurriculum::buildKindPage()
{
    auto* page = new QWidget(pages_);
    auto* row = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Импортировать следующие типы занятий:"), page));
    kinds_ = new QListWidget(page);
    kinds_->setObjectName(QStringLiteral("LessonKinds"));
    left->addWidget(kinds_, 1);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* testing = button(PictureButton::Kind::Other, QStringLiteral("Выбрать только занятия из ZADUZU"), page);
    auto* home = button(PictureButton::Kind::Other, QStringLiteral("Выбрать только РУ и СЛ для домашнего обучения"), page);
    connect(testing, &PictureButton::clicked, this, [this] { selectKinds(Curriculum::testingSystemKinds()); });
    connect(home, &PictureButton::clicked, this, [this] { selectKinds(Curriculum::homeStudyKinds()); });
    right->addWidget(testing);
    right->addWidget(home);
    auto* filterBox = new QGroupBox(QStringLiteral("Фильтр продуктов"), page);
    auto* filterLayout = new QVBoxLayout(filterBox);
    filter_ = radios(filterBox,
                     {QStringLiteral("Не фильтровать"), QStringLiteral("Только имеющиеся продукты"),
                      QStringLiteral("Только актуальные продукты"), QStringLiteral("Только недостающие продукты"),
                      QStringLiteral("Недостающие или неактуальные продукты")},
                     0, filterLayout);
    right->addWidget(filterBox);
    approximate_ = new QCheckBox(QStringLiteral("Примерный размер файла (+/-256 байт)"), page);
    approximate_->setChecked(true);
    right->addWidget(approximate_);
    auto* run = button(PictureButton::Kind::Ok, QStringLiteral("Фильтровать"), page);
    connect(run, &PictureButton::clicked, this, [this] { filter(); });
    right->addWidget(run);
    right->addStretch(1);
    row->addLayout(right);
    return page;
}

// The four columns follow the order in which showResult fills each row: archive, local size,
// catalogue size, status.
QWidget* TFCurriculum::buildResultPage()
{
    auto* page = new QWidget(pages_);
    auto* layout = new QVBoxLayout(page);
    resultGrid_ = new TextGrid(page);
    resultGrid_->setObjectName(QStringLiteral("ResultGrid"));
    resultGrid_->setColumns({{QStringLiteral("TPID"), 100},
                             {QStringLiteral("Размер в филиале"), 150},
                             {QStringLiteral("Размер по каталогу"), 150},
                             {QStringLiteral("Статус"), 250}});
    layout->addWidget(resultGrid_, 1);
    auto* buttons = new QHBoxLayout;
    auto* dcpp = button(PictureButton::Kind::Ok, QStringLiteral("Экспортировать список для загрузки в DC++"), page);
    auto* download = button(PictureButton::Kind::Other, QStringLiteral("Экспорт в модуль загрузки продуктов"), page);
    auto* text = button(PictureButton::Kind::Other, QStringLiteral("Сохранить в текстовый файл"), page);
    connect(dcpp, &PictureButton::clicked, this, [this] { exportToDcpp(); });
    connect(download, &PictureButton::clicked, this, [this] { exportToDownload(); });
    // The dialog starts in the program folder. A cancelled dialog returns an empty name, and then
    // nothing is saved.
    connect(text, &PictureButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QString(), qt(context_.programFolder.string()),
                                                          QStringLiteral("TXT файлы (*.txt)"));
        if (!file.isEmpty())
            saveTextList(file.toStdString());
    });
    buttons->addWidget(dcpp);
    buttons->addWidget(download);
    buttons->addWidget(text);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    autoQueue_ = new QCheckBox(
        QStringLiteral("При нахождении в списке скачанного файл-листа закачивать немедленно в папку по умолчанию"), page);
    autoQueue_->setChecked(true);
    layout->addWidget(autoQueue_);
    return page;
}

// Save is disabled only while setRunning(true) is in force, that is during the background call of
// showExtract or filter.
void TFCurriculum::setRunning(bool running)
{
    show_->setVisible(!running);
    stop_->setVisible(running);
    save_->setEnabled(!running);
}

// A click with no run in progress does nothing. Otherwise the progress bar's stop flag is raised
// and the SQL client is asked to cancel, so a query that is still running can end as well.
void TFCurriculum::stop()
{
    if (!running())
        return;
    progress_->requestStop();
    context_.sql.cancel();
}

// The lesson kinds are loaded once (again at the next showing when that failed); the
// curriculum codes at every showing.
void TFCurriculum::loadLists()
{
    try {
        if (!kindsLoaded_) {
            // Items are added in kindPairs_ order, so list item i stands for kindPairs_[i]; filter
            // relies on this to map check marks to ids.
            kindPairs_ = BackgroundJob::run([this] { return core_->loadKinds(); });
            kinds_->clear();
            for (const auto& kind : kindPairs_) {
                auto* item = new QListWidgetItem(qt(kind.name), kinds_);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
            kindsLoaded_ = true;
        }
        const auto codes = BackgroundJob::run([this] { return core_->loadCodes(); });
        // The combo is cleared only after loadCodes has returned. A failed load keeps the previous
        // codes, and a failed kinds load skips the codes as well, because both share one try.
        code_->clear();
        for (const auto& code : codes)
            code_->addItem(qt(code));
    } catch (const std::exception& error) {
        showGeneralError(this, error);
    }
}

// Index 0 of a season box is AllSeasons, so that season stays unset. For example, admission index
// 2 sends the text of the second season from admissionSeasons().
CurriculumExtractRequest TFCurriculum::extractRequest() const
{
    CurriculumExtractRequest request;
    request.code = code_->currentText().toStdString();
    if (admission_->currentIndex() > 0)
        request.admissionSeason = admission_->currentText().toStdString();
    if (shown_->currentIndex() > 0)
        request.shownSeason = shown_->currentText().toStdString();
    request.scope = static_cast<CurriculumScope>(scope_->checkedId());
    request.allColumns = allColumns_->isChecked();
    request.testingSystemOnly = testingOnly_->isChecked();
    return request;
}

// The request is read before the buttons change. If extract throws, rows stays empty, so rows_ and
// the grid keep the previous extract.
void TFCurriculum::showExtract()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    const CurriculumExtractRequest request = extractRequest();
    progress_->clearStop();
    setRunning(true);
    std::optional<std::vector<CurriculumRow>> rows;
    try {
        rows = BackgroundJob::runInteractive([&] { return core_->extract(request); });
    } catch (const std::exception& error) {
        showGeneralError(this, error);
    }
    setRunning(false);
    if (!rows)
        return;
    rows_ = std::move(*rows);
    extractGrid_->table().setRows(rows_);
    pages_->setCurrentIndex(0);
}

// Unlike extractRequest, this sends the raw combo texts, including the AllSeasons caption at index
// 0. It also adds the program version and the current time. No guard is taken here, and the page
// is written from rows_ of the last extract.
void TFCurriculum::savePage()
{
    CurriculumPageRequest request{code_->currentText().toStdString(), admission_->currentText().toStdString(),
                                  shown_->currentText().toStdString(), context_.session.programVersion,
                                  context_.clock.now()};
    try {
        BackgroundJob::run([&] { return core_->savePage(request, rows_); });
    } catch (const std::exception& error) {
        showGeneralError(this, error);
    }
}

// The selection is replaced, not extended: every item whose exact text is not in names is
// unchecked. For example, names {"A"} leaves only item "A" checked.
void TFCurriculum::selectKinds(const std::vector<std::string>& names)
{
    for (int i = 0; i < kinds_->count(); ++i) {
        const std::string text = kinds_->item(i)->text().toStdString();
        const bool listed = std::find(names.begin(), names.end(), text) != names.end();
        kinds_->item(i)->setCheckState(listed ? Qt::Checked : Qt::Unchecked);
    }
}

// The loop stops at the shorter of the list and kindPairs_, so a list and vector of different
// sizes cannot index past kindPairs_.
void TFCurriculum::filter()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    CurriculumFilterRequest request;
    for (int i = 0; i < kinds_->count() && i < static_cast<int>(kindPairs_.size()); ++i)
        if (kinds_->item(i)->checkState() == Qt::Checked)
            request.checkedKindIds.insert(kindPairs_[static_cast<std::size_t>(i)].id);
    request.filter = static_cast<ProductFilter>(filter_->checkedId());
    request.approximateSize = approximate_->isChecked();
    // Only the first content folder is compared, after mapping it to a local path. A mapping
    // problem is shown and the run ends before any state changes. Without content folders,
    // request.folder keeps its default.
    if (!context_.settings.contentFolders.empty()) {
        const PathMapping folder = context_.localPath(context_.settings.contentFolders.front());
        if (!folder.ok()) {
            showGeneralError(this, std::runtime_error(folder.problem()));
            return;
        }
        request.folder = folder.path;
    }
    progress_->clearStop();
    setRunning(true);
    // The old result is cleared and shown empty before the long call. If filter throws, the
    // assignment never happens, so products_ stays empty and the empty result page is still
    // brought to front.
    products_.clear();
    showResult();
    try {
        products_ = BackgroundJob::runInteractive([&] { return core_->filter(rows_, request); });
    } catch (const std::exception& error) {
        showGeneralError(this, error);
    }
    setRunning(false);
    showResult();
    pages_->setCurrentIndex(2);
}

// One grid row per product, in products_ order, with the fields in the column order set in
// buildResultPage.
void TFCurriculum::showResult()
{
    std::vector<TextTableModel::Row> rows;
    rows.reserve(products_.size());
    for (const auto& product : products_)
        rows.push_back({product.archive, product.localSize, product.catalogueSize, product.status});
    resultGrid_->table().setRows(std::move(rows));
}

void TFCurriculum::exportToDcpp()
{
    // The approximate-size and auto-queue flags are read now, at export time, not as they stood
    // when filter ran.
    const auto entries = Curriculum::adlEntries(products_, approximate_->isChecked(), autoQueue_->isChecked());
    ProductListExport exporter(context_, *log_);
    BackgroundJob::run(
        [&] { return exporter.saveAdl(entries, "Сохранил список нужных файлов в ADLSearch.xml с акутальными размерами файлов"); });
}

// Without a download list, only a log line is written. Otherwise the event is logged first, this
// window hides, and the download list's content is replaced by the archive names of products_.
void TFCurriculum::exportToDownload()
{
    if (!context_.downloadList) {
        log_->addLine("Модуль загрузки продуктов недоступен.");
        return;
    }
    context_.events.sendlog("Успешно экспортировал список продуктов в модуль загрузки файлов");
    hide();
    context_.downloadList->replaceWithProducts(Curriculum::archives(products_), false);
}

// ".txt" is added only when the last path component has no dot. For example, "list" becomes
// "list.txt", "list.csv" stays, and "a.b/list" becomes "a.b/list.txt". The event is logged only
// when saveText returns true.
void TFCurriculum::saveTextList(const std::string& typed)
{
    std::filesystem::path file = typed;
    if (file.filename().string().find('.') == std::string::npos)
        file += ".txt";
    ProductListExport exporter(context_, *log_);
    const auto names = Curriculum::archives(products_);
    if (BackgroundJob::run([&] { return exporter.saveText(file, names); }))
        context_.events.sendlog("Успешно сохранил список файлов в текстовый файл");
}

}  // namespace zt
