#pragma once
// The student frame shared by the academic windows: "Студент:" (surname, name and second
// name) and "Контракт:" (contract number) over one list of study contracts. Item i of both
// lists is row i; choosing in either list selects the same row in the other. A window
// gives the rows and its selection policy and reads the current contract. A feed may say
// what its first column identifies (the study contract, or the student); the frame tells
// when the user leaves either list, for windows that fill data from the chosen student.

#include <QWidget>

#include <optional>
#include <vector>

#include "academic/core/StudentContract.h"

class QComboBox;

namespace zt {

// What the frame selects after new rows: the first row, or none.
enum class StudentSelection { First, None };

class TFFrameStudentList : public QWidget {
    Q_OBJECT
public:
    explicit TFFrameStudentList(QWidget* parent = nullptr);

    void setRows(std::vector<StudentContract> rows, StudentSelection selection);
    // Rows of a feed whose first column is the given key (StudyContractID or StudentID).
    void setRows(std::vector<StudentContract> rows, StudentSelection selection, StudentFeedKey key);
    // What the first column of the rows identifies (StudyContractID until a feed says otherwise).
    StudentFeedKey feedKey() const { return key_; }
    const std::vector<StudentContract>& rows() const { return rows_; }

    // The selected row, or -1.
    int currentIndex() const;
    std::optional<StudentContract> current() const;
    // Selects row index (-1: none) in both lists, without the chosen signals.
    void select(int index);

    // The texts of the two lists, as the reports name the student and the contract.
    QString studentText() const;
    QString contractText() const;

    QComboBox* studentBox() const { return students_; }
    QComboBox* contractBox() const { return contracts_; }

signals:
    // The user chose a row in the student list or in the contract list.
    void studentChosen(int index);
    void contractChosen(int index);
    // The keyboard focus left the student list or the contract list for another control of
    // the window (not for the list's own pop-up, nor because another window came to front).
    void listLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QComboBox* other, int index);

    QComboBox* students_;
    QComboBox* contracts_;
    std::vector<StudentContract> rows_;
    StudentFeedKey key_ = StudentFeedKey::StudyContractID;
};

}  // namespace zt
