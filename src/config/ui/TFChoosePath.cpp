/*
 * A modal folder picker: a tree of the file system's folders and an edit that follows the tree's
 * current folder. choosePath shows the window and runs a local event loop. OK leaves the edit as
 * it is, while Cancel and closing clear it, and both end the loop, so the caller gets either the
 * folder or an empty string. Each showing plays the path-choice sound through SoundGate.
 */
#include "config/ui/TFChoosePath.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "config/core/SoundGate.h"

namespace zt {

TFChoosePath::TFChoosePath(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Выбор пути"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    model_ = new QFileSystemModel(this);
    // Only folders and drives, without "." and "..", so every row is a folder that can be picked.
    model_->setFilter(QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setRootPath(QStringLiteral("/"));
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("FolderTree"));
    tree_->setModel(model_);
    // QFileSystemModel's column 0 is the name; size, type and date are hidden.
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->header()->setVisible(false);
    layout->addWidget(tree_, 1);

    auto* form = new QFormLayout;
    path_ = new QLineEdit(QString::fromLatin1(InitialPath), this);
    path_->setObjectName(QStringLiteral("Path"));
    form->addRow(QStringLiteral("Полученный путь:"), path_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    auto* cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    // Every change of the current item writes its full path into the edit, whether it comes from a
    // click, the keys or selectFolder. An invalid index leaves the edit as it was.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    path_->setText(model_->filePath(current));
            });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    setWindowModality(Qt::ApplicationModal);
    resize(420, 480);
}

std::string TFChoosePath::choosePath()
{
    // After a cancel the edit is empty; a new choice starts from the initial folder.
    if (path_->text().isEmpty())
        path_->setText(QString::fromLatin1(InitialPath));
    QEventLoop loop;
    // The pointer is set only while exec runs, so finish quits the loop only during a choice.
    modalLoop_ = &loop;
    show();
    loop.exec();
    modalLoop_ = nullptr;
    return path();
}

std::string TFChoosePath::path() const { return path_->text().toStdString(); }

void TFChoosePath::selectFolder(const QString& folder)
{
    // A folder the model does not know gives an invalid index, and the handler above then leaves
    // the edit unchanged.
    const QModelIndex index = model_->index(folder);
    tree_->scrollTo(index);
    tree_->setCurrentIndex(index);
}

void TFChoosePath::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    SoundGate(context_.programFolder, context_.settings, context_.sound)
        .play(SoundUse::PathChooser, SoundEventId::PathChoice);
}

// The edit's text is the result as it stands, including text typed by hand.
void TFChoosePath::accept() { finish(); }

void TFChoosePath::cancel()
{
    // An empty edit is what tells the caller the choice was cancelled.
    path_->clear();
    finish();
}

void TFChoosePath::finish()
{
    // The window is hidden, not closed: closing would go through closeEvent and clear the edit
    // again.
    hide();
    if (modalLoop_)
        modalLoop_->quit();
}

// Closing the window is a cancel, and returns to the caller rather than to the main window.
void TFChoosePath::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window alive for the next choosePath; cancel hides it.
    event->ignore();
    cancel();
}

}  // namespace zt
