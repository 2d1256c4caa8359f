/*
 * Builds the transport package window: a tab widget whose first page lists package ids beside five
 * read-only header fields and the package content, and whose second page is an empty widget, above
 * a log pane. Each time the window is shown, the TransportPackages module loads the packages on a
 * BackgroundJob. The loaded vector is kept in packages_ in the same order as the id strings in the
 * list model, so a row of the list is an index into packages_. Changing the current row fills the
 * fields and formats the XML content, with a red note when formatting reports a problem.
 */
#include "dbservice/ui/TFTransportPackage.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dbservice/ui/PackageXmlText.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"

namespace zt {
namespace {

// fromStdString reads the bytes as UTF-8.
QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TFTransportPackage::TFTransportPackage(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр пакетов транспорта"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    // The module is given the log pane, so the pane is made before it.
    module_ = std::make_unique<TransportPackages>(context_, *log_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->addTab(buildPackagesPage(), QStringLiteral("Просмотр пакетов"));
    auto* archives = new QWidget(pages_);
    archives->setObjectName(QStringLiteral("ArchivesPage"));
    pages_->addTab(archives, QStringLiteral("Просмотр архивов"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 4);
    layout->addWidget(log_, 1);
    resize(800, 580);
}

TFTransportPackage::~TFTransportPackage() = default;

QLineEdit* TFTransportPackage::readOnlyField(const char* name)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    return field;
}

QWidget* TFTransportPackage::buildPackagesPage()
{
    auto* page = new QWidget(this);
    ids_ = new QStringListModel(this);
    list_ = new QListView(page);
    list_->setObjectName(QStringLiteral("PackageList"));
    list_->setModel(ids_);
    // No edit triggers, so the ids can only be read, not changed in the model.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    list_->setFixedWidth(170);
    // currentChanged fires on keyboard moves as well as clicks; an invalid index gives row -1,
    // which selectPackage ignores.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { selectPackage(current.row()); });

    direction_ = readOnlyField("Direction");
    number_ = readOnlyField("Number");
    createDate_ = readOnlyField("CreateDate");
    dataType_ = readOnlyField("DataType");
    filial_ = readOnlyField("Filial");
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Направление:"), direction_);
    fields->addRow(QStringLiteral("Номер пакета:"), number_);
    fields->addRow(QStringLiteral("Дата создания:"), createDate_);
    fields->addRow(QStringLiteral("Тип данных:"), dataType_);
    fields->addRow(QStringLiteral("Филиал:"), filial_);

    content_ = new QPlainTextEdit(page);
    content_->setObjectName(QStringLiteral("Content"));
    content_->setReadOnly(true);
    content_->setLineWrapMode(QPlainTextEdit::NoWrap);
    content_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    note_ = new QLabel(page);
    note_->setObjectName(QStringLiteral("ContentNote"));
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Stays hidden until a package whose content formats with a problem is shown.
    note_->hide();

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(QStringLiteral("Список пакетов:"), page));
    listColumn->addWidget(list_, 1);
    auto* detail = new QVBoxLayout;
    detail->addLayout(fields);
    detail->addWidget(new QLabel(QStringLiteral("Содержимое пакета:"), page));
    detail->addWidget(note_);
    detail->addWidget(content_, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(listColumn);
    layout->addLayout(detail, 1);
    return page;
}

void TFTransportPackage::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // The list is read again on each show, so the packages shown reflect the time of the latest
    // show.
    listPackages();
}

void TFTransportPackage::listPackages()
{
    // With an empty result both packages_ and the model keep their old contents, so rows still
    // match packages.
    auto packages = BackgroundJob::run([this] { return module_->load(); });
    if (!packages)
        return;
    // packages_ is replaced before the model, so any row the view reports after the model reset
    // indexes the new vector.
    packages_ = std::move(*packages);
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(packages_.size()));
    for (const TransportPackage& package : packages_)
        ids << qt(package.packageId);
    ids_->setStringList(ids);
}

void TFTransportPackage::selectPackage(int position)
{
    // Rejects row -1 and rows past the end of packages_; the fields then keep the values of the
    // last package shown.
    if (position < 0 || static_cast<std::size_t>(position) >= packages_.size())
        return;
    const TransportPackage& package = packages_[static_cast<std::size_t>(position)];
    number_->setText(qt(package.number));
    dataType_->setText(qt(package.dataTypeVersionId));
    filial_->setText(qt(package.filialSenderId));
    createDate_->setText(qt(package.createDate));
    direction_->setText(qt(TransportPackages::directionText(package.direction)));
    // A package without content shows "(пусто)" like the other fields, without a note.
    const PackageXmlText shown = package.xmlContent == TransportPackages::Empty
                                     ? PackageXmlText{qt(package.xmlContent), {}}
                                     : PackageXmlText::format(qt(package.xmlContent));
    // For content that formats with a problem, the text is shown as is, as the note says.
    content_->setPlainText(shown.text);
    // The note text is cleared as well as hidden for good content, so nothing from an earlier
    // package is left behind.
    note_->setText(shown.problem.isEmpty() ? QString()
                                           : QStringLiteral("Содержимое не является правильным XML и показано как "
                                                            "есть (") + shown.problem + QStringLiteral(")."));
    note_->setVisible(!shown.problem.isEmpty());
}

}  // namespace zt
