/*
 * Builds the shared body of the windows that remove part of one study contract, and runs their two
 * jobs. A derived window passes its caption, button text and help lines to the constructor, then
 * hands its loader and remover to setWork. The guard is given loadContracts, which fills the
 * student frame. The button calls removeChosen, which passes the chosen contract and a log
 * replacer to the remover.
 */
#include "academic/ui/ContractRemovalWindow.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <QVBoxLayout>

#include "academic/ui/TFFrameStudentList.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {

ContractRemovalWindow::ContractRemovalWindow(const QString& caption, const QString& buttonCaption,
                                             const QStringList& helpLines, QWidget* parent)
    : ModuleWindow(caption, parent)
{
    frame_ = new TFFrameStudentList(this);
    remove_ = new PictureButton(PictureButton::Kind::Ok, buttonCaption, this);
    remove_->setObjectName(QStringLiteral("Remove"));
    remove_->setMinimumHeight(25);
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setPlainText(QStringLiteral("Log"));
    help_ = new QPlainTextEdit(helpLines.join(QLatin1Char('\n')), this);
    help_->setObjectName(QStringLiteral("Help"));
    help_->setReadOnly(true);
    // The help keeps its own line breaks: wide enough for its longest line, it is never
    // wrapped a second time into ragged half lines.
    int longest = 0;
    for (const QString& line : helpLines)
        longest = std::max(longest, help_->fontMetrics().horizontalAdvance(line));
    // Adds the frame, the document margin, the scroll bar and 4 pixels of slack to the text width.
    // For a longest line of 400 with frame 1, margin 4 and a 16-pixel scroll bar this is
    // 400+2+8+16+4 = 430.
    help_->setMinimumWidth(longest + 2 * help_->frameWidth() + 2 * static_cast<int>(help_->document()->documentMargin()) +
                           help_->verticalScrollBar()->sizeHint().width() + 4);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(frame_);
    left->addWidget(remove_);
    left->addStretch(1);
    top->addLayout(left, 1);
    top->addWidget(help_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(log_, 1);
    connect(remove_, &PictureButton::clicked, this, [this] { removeChosen(); });
    guard_ = new WindowWorkGuard(*this, [this] { loadContracts(); });
    // The window is at least 640 wide, and wider when the help needs it: a 430-pixel help gives
    // 770.
    resize(std::max(640, help_->minimumWidth() + 340), 420);
}

void ContractRemovalWindow::setWork(Loader load, Remover remove)
{
    load_ = std::move(load);
    removeWork_ = std::move(remove);
}

void ContractRemovalWindow::loadContracts()
{
    const auto contracts = BackgroundJob::run([this] { return load_(); });
    // A failed load (an empty optional) shows an empty list instead of leaving earlier rows to be
    // chosen.
    frame_->setRows(contracts ? *contracts : std::vector<StudentContract>{}, StudentSelection::None);
}

void ContractRemovalWindow::removeChosen()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    const ChosenContract chosen{frame_->current(), frame_->studentText().toStdString(),
                                frame_->contractText().toStdString()};
    // The remover gets a callback that swaps the whole content of the log pane for its lines.
    const ReplaceLog replaceLog = [this](const std::vector<std::string>& lines) { log_->replaceContent(lines); };
    // The button stays off for the whole job so it can't be pressed again mid-removal. run returns
    // the job's result, so chosen and replaceLog, captured by reference, outlive the job.
    remove_->setEnabled(false);
    BackgroundJob::run([&] { return removeWork_(chosen, replaceLog); });
    remove_->setEnabled(true);
}

}  // namespace zt
