/*
 * Keeps a student combo box and a contract combo box in step over one vector of rows, so index i
 * in either box is rows_[i]. A user choice in one box moves the other silently and then emits the
 * matching chosen signal. setRows and select block both boxes' signals, so code-driven changes
 * emit nothing. An event filter on both boxes turns a focus loss into listLeft.
 */
#include "academic/ui/TFFrameStudentList.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QSignalBlocker>

namespace zt {

TFFrameStudentList::TFFrameStudentList(QWidget* parent)
    : QWidget(parent), students_(new QComboBox(this)), contracts_(new QComboBox(this))
{
    setObjectName(QStringLiteral("FFrameStudentList"));
    students_->setObjectName(QStringLiteral("Students"));
    contracts_->setObjectName(QStringLiteral("Contracts"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    form->addRow(QStringLiteral("Студент:"), students_);
    form->addRow(QStringLiteral("Контракт:"), contracts_);
    // activated fires only for a user choice. follow blocks the other box, so moving it starts no
    // second round of signals.
    connect(students_, &QComboBox::activated, this, [this](int index) {
        follow(contracts_, index);
        emit studentChosen(index);
    });
    connect(contracts_, &QComboBox::activated, this, [this](int index) {
        follow(students_, index);
        emit contractChosen(index);
    });
    students_->installEventFilter(this);
    contracts_->installEventFilter(this);
}

bool TFFrameStudentList::eventFilter(QObject* watched, QEvent* event)
{
    // PopupFocusReason is excluded because opening a box's own drop-down takes the focus without
    // leaving the frame.
    if ((watched == students_ || watched == contracts_) && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A dialog shown while handling the signal takes the focus with ActiveWindowFocusReason;
        // answering that again would start the work anew after every dialog.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            emit listLeft();
    }
    return QWidget::eventFilter(watched, event);
}

void TFFrameStudentList::follow(QComboBox* other, int index)
{
    const QSignalBlocker block(other);
    other->setCurrentIndex(index);
}

void TFFrameStudentList::setRows(std::vector<StudentContract> rows, StudentSelection selection, StudentFeedKey key)
{
    // The two-argument overload resets key_ to StudyContractID, so key_ must be set after it, not
    // before.
    setRows(std::move(rows), selection);
    key_ = key;
}

void TFFrameStudentList::setRows(std::vector<StudentContract> rows, StudentSelection selection)
{
    key_ = StudentFeedKey::StudyContractID;
    rows_ = std::move(rows);
    const QSignalBlocker blockStudents(students_);
    const QSignalBlocker blockContracts(contracts_);
    students_->clear();
    contracts_->clear();
    for (const auto& row : rows_) {
        students_->addItem(QString::fromStdString(row.fullName()));
        contracts_->addItem(QString::fromStdString(row.contractNumber));
    }
    // With First and no rows, -1 is selected, the same as None.
    select(selection == StudentSelection::First && !rows_.empty() ? 0 : -1);
}

int TFFrameStudentList::currentIndex() const
{
    return students_->currentIndex();
}

// Both boxes hold the same index, so the student box stands for both. -1 or an out-of-range index
// gives nullopt; otherwise a copy of the row is returned.
std::optional<StudentContract> TFFrameStudentList::current() const
{
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return std::nullopt;
    return rows_[static_cast<std::size_t>(index)];
}

void TFFrameStudentList::select(int index)
{
    const QSignalBlocker blockStudents(students_);
    const QSignalBlocker blockContracts(contracts_);
    students_->setCurrentIndex(index);
    contracts_->setCurrentIndex(index);
}

QString TFFrameStudentList::studentText() const
{
    return students_->currentText();
}

QString TFFrameStudentList::contractText() const
{
    return contracts_->currentText();
}

}  // namespace zt
