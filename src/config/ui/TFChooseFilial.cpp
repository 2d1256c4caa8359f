/*
 * Lets the administrator pick the branch the session works for from the branches ContingentF
 * registers. choose() runs a local event loop until the window closes. Each showing queues
 * reload(), which fills branches_ and the combo box in the same order. Picking an entry passes
 * branches_, the index and the session to ChooseFilial::choose, and closing only hides the window
 * and ends the loop.
 */
#include "config/ui/TFChooseFilial.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "widgets/BackgroundJob.h"

namespace zt {

TFChooseFilial::TFChooseFilial(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Выбор филиала"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Программа обнаружила, что у вас зарегестрировано более \n"
                                                "одного филиала в базе ContingentF.\n"
                                                "Пожалуйста, выберете филиал, под которым нужно \n"
                                                "представлятся системе:"),
                                 this));
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("FilialList"));
    layout->addWidget(list_);
    // QComboBox::activated fires only on a user's pick, not on setCurrentIndex in reload, so
    // preselecting the first entry chooses nothing. The index is valid for branches_ because
    // reload adds names in branches_ order.
    connect(list_, &QComboBox::activated, this,
            [this](int index) { ChooseFilial::choose(branches_, index, context_.session); });
    setWindowModality(Qt::ApplicationModal);
}

void TFChooseFilial::choose()
{
    QEventLoop loop;
    // modalLoop_ points at the local loop only while exec runs, so closeEvent quits a live loop
    // and a later close touches nothing.
    modalLoop_ = &loop;
    show();
    loop.exec();
    modalLoop_ = nullptr;
}

void TFChooseFilial::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // The queued call reads the list once the window has appeared, on every showing.
    QMetaObject::invokeMethod(this, &TFChooseFilial::reload, Qt::QueuedConnection);
}

void TFChooseFilial::reload()
{
    const std::string connection = ConnectionStrings::branch(context_.profile, "ContingentF");
    SqlClient& sql = context_.sql;
    try {
        branches_ = BackgroundJob::run([&] { return ChooseFilial::load(sql, connection); });
    } catch (const std::exception&) {
        // On any exception the list stays empty, and listLoaded is still emitted below.
        branches_.clear();
    }
    list_->clear();
    for (const auto& branch : branches_)
        list_->addItem(QString::fromStdString(branch.name));
    if (!branches_.empty())
        list_->setCurrentIndex(0);
    emit listLoaded();
}

// The chooser is a dialog of its caller: closing it returns there instead of showing the
// main window.
void TFChooseFilial::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
    if (modalLoop_)
        modalLoop_->quit();
}

}  // namespace zt
