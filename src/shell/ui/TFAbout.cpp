/*
 * The "about" window: the version line, the description, the total donation line, two links and a
 * donation table that stays hidden until its link is clicked. Each time the window is shown, the
 * version is refreshed and a queued reload reads the donation figures, fills the total line and
 * the table, and then emits donationsRead.
 */
#include "shell/ui/TFAbout.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "platform/Launcher.h"
#include "widgets/BackgroundJob.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

QLabel* link(const QString& caption, const char* name, QWidget* parent)
{
    // The href is only a placeholder: a click is handled through linkActivated, so the target is
    // never followed. The caption is escaped so it cannot add markup of its own.
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

const char* const Description =
    "Зарвел-Информационный комплекс — рабочее место администратора филиала: обслуживание баз данных "
    "филиала, получение и распространение учебного контента, отчеты об успеваемости студентов, сообщения "
    "и новости сети Зарвел.\n\n"
    "Программа развивается на пожертвования филиалов и по их отзывам: пишите о найденных ошибках и "
    "пожеланиях на форум программы.";

}  // namespace

TFAbout::TFAbout(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("О программе"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    version_ = new QLabel(QStringLiteral("Версия программы: "), this);
    version_->setObjectName(QStringLiteral("VersionLine"));
    donation_ = new QLabel(QStringLiteral("Общая сумма пожертвований инженерами: "), this);
    donation_->setObjectName(QStringLiteral("DonationLine"));
    auto* description = new QLabel(QString::fromUtf8(Description), this);
    description->setObjectName(QStringLiteral("Description"));
    description->setWordWrap(true);
    auto* thanks = new QLabel(QStringLiteral("Отдельное спасибо некоторым филиалом за \n"
                                             "тестирование и советы, и за материальную \n"
                                             "поддержку   :-)"),
                              this);
    // A read-only two-column table. It stays hidden until showDonationList, but it is filled on
    // every reload.
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("DonationGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Филиал"), QStringLiteral("Сумма")});
    grid_->setColumnWidth(0, 500);
    grid_->setColumnWidth(1, 100);
    grid_->setVisible(false);

    layout->addWidget(version_);
    layout->addWidget(description);
    layout->addWidget(donation_);
    layout->addWidget(buildLinks());
    layout->addWidget(thanks);
    // The stretch factor 1 gives the table any spare height once it is visible.
    layout->addWidget(grid_, 1);
    // While the list is hidden the texts keep their height and stand at the top.
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    auto* close = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("ОК"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    // Closing is the window's only button.
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(640, 420);
}

QWidget* TFAbout::buildLinks()
{
    auto* row = new QWidget(this);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* how = link(QStringLiteral("Как сделать пожертвования?"), "HowToDonate", row);
    auto* list = link(QStringLiteral("Список пожертвований филиалов на разработку Зарвел-ИК"), "DonationList", row);
    connect(how, &QLabel::linkActivated, this, [this] { openDonationPage(); });
    connect(list, &QLabel::linkActivated, this, [this] { showDonationList(); });
    layout->addWidget(how);
    layout->addWidget(list);
    return row;
}

void TFAbout::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // The version line is rebuilt on every show, not once in the constructor.
    version_->setText(qt(AboutDonations::versionLine(context_.session.programVersion)));
    // Queued, so the reload runs after the show event has returned and the window is already on
    // screen.
    QMetaObject::invokeMethod(this, &TFAbout::reload, Qt::QueuedConnection);
}

void TFAbout::reload()
{
    // The connection string is copied into a local, so the job reads this copy rather than the
    // session.
    const std::string central = context_.session.centralConnectionString;
    SqlClient& sql = context_.sql;
    const DonationFigures figures = BackgroundJob::run([&] { return AboutDonations::read(sql, central); });
    donation_->setText(qt(figures.totalLine));
    fillGrid(figures.list);
    // Emitted only after both the total line and the table hold the new figures.
    emit donationsRead();
}

void TFAbout::fillGrid(const std::vector<Donation>& list)
{
    // clearContents deletes the items but keeps the row count. setRowCount then sizes the table to
    // the list, and an empty list leaves zero rows.
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(list.size()));
    for (std::size_t row = 0; row < list.size(); ++row) {
        grid_->setItem(static_cast<int>(row), 0, new QTableWidgetItem(qt(list[row].filialText)));
        grid_->setItem(static_cast<int>(row), 1, new QTableWidgetItem(qt(list[row].donationRur)));
    }
}

void TFAbout::showDonationList() { grid_->setVisible(true); }

void TFAbout::openDonationPage()
{
    // The address set is loaded from the program folder on every click.
    context_.launcher.openDocument(Addresses::load(context_.programFolder).donation);
}

}  // namespace zt
