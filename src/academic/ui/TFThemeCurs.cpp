/*
 * Lets the user pick a kind of work and a discipline, list the matching themes in the result pane
 * and save them. The window work guard is given loadKinds as its callback, and chooseKind, search
 * and save each take a WindowWorkGuard::Run first, so a second operation is dropped while one is
 * at work. kindList_ and sectionList_ hold the loaded items in the same order as the kinds_ and
 * names_ lists, so a combo index picks the matching item. diplomaMode, true when the last kind is
 * chosen, decides whether the codes_ list is filled and mirrored.
 */
#include "academic/ui/TFThemeCurs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

// Blocks the box's signals while the index is set, so the mirrored selection does not trigger the
// box's own change signals.
void selectQuietly(QComboBox* box, int index)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

}  // namespace

TFThemeCurs::TFThemeCurs(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Темы для работ"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    core_ = std::make_unique<ThemeCurs>(context_, *log_);
    result_ = new QPlainTextEdit(this);
    result_->setObjectName(QStringLiteral("Result"));
    result_->setReadOnly(true);
    result_->setLineWrapMode(QPlainTextEdit::NoWrap);
    result_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    result_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildChoicePanel());
    layout->addWidget(result_, 3);
    layout->addWidget(log_, 1);
    connectControls();
    // Created last because its callback, loadKinds, fills kinds_, which must already exist.
    guard_ = new WindowWorkGuard(*this, [this] { loadKinds(); });
    resize(760, 560);
}

TFThemeCurs::~TFThemeCurs() = default;

QWidget* TFThemeCurs::buildChoicePanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Тип занятия:"), panel), 0, 0);
    kinds_ = new QComboBox(panel);
    kinds_->setObjectName(QStringLiteral("Kinds"));
    grid->addWidget(kinds_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Дисциплина:"), panel), 1, 0);
    codes_ = new QComboBox(panel);
    codes_->setObjectName(QStringLiteral("Codes"));
    codes_->setMinimumWidth(90);
    names_ = new QComboBox(panel);
    names_->setObjectName(QStringLiteral("Names"));
    names_->setMinimumWidth(320);
    names_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grid->addWidget(codes_, 1, 1);
    grid->addWidget(names_, 1, 2);
    grid->setColumnStretch(2, 1);
    currentOnly_ = new QCheckBox(QStringLiteral("Только актуальные темы"), panel);
    currentOnly_->setObjectName(QStringLiteral("CurrentOnly"));
    currentOnly_->setChecked(true);
    grid->addWidget(currentOnly_, 2, 1, 1, 2);
    search_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Поиск тем"), panel);
    search_->setObjectName(QStringLiteral("Search"));
    save_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Сформировать файл с темами"), panel);
    save_->setObjectName(QStringLiteral("Save"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 1, 1, 2);
    return panel;
}

void TFThemeCurs::connectControls()
{
    connect(kinds_, &QComboBox::activated, this, [this](int index) { chooseKind(index); });
    // Both discipline lists are filled item by item from sectionList_, so the same index names the
    // same section in each.
    connect(codes_, &QComboBox::activated, this, [this](int index) { selectQuietly(names_, index); });
    connect(names_, &QComboBox::activated, this, [this](int index) {
        // In diploma mode codes_ has no items (fillSections adds none), so there is nothing to
        // mirror.
        if (!diplomaMode())
            selectQuietly(codes_, index);
    });
    connect(search_, &PictureButton::clicked, this, [this] { search(); });
    connect(save_, &PictureButton::clicked, this, [this] { save(); });
    // Enter in either discipline list searches; leaving a list does not.
    for (QComboBox* box : {codes_, names_})
        for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* shortcut = new QShortcut(QKeySequence(key), box);
            // WidgetShortcut makes the key act only while this very box has focus.
            shortcut->setContext(Qt::WidgetShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] { search(); });
        }
}

bool TFThemeCurs::diplomaMode() const
{
    // The diploma kind is the last item: with three kinds, index 2 gives true. An empty list, or
    // no choice (index -1), gives false.
    return kinds_->count() > 0 && kinds_->currentIndex() == kinds_->count() - 1;
}

void TFThemeCurs::loadKinds()
{
    const auto kinds = BackgroundJob::run([this] { return core_->loadKinds(); });
    // When the job yields no value, the earlier kinds and kindList_ stay as they were.
    if (!kinds)
        return;
    kindList_ = *kinds;
    kinds_->clear();
    for (const ThemeKind& kind : kindList_)
        kinds_->addItem(qt(kind.name));
    // No kind is chosen after loading, so the user must pick one before any sections are loaded.
    kinds_->setCurrentIndex(-1);
}

void TFThemeCurs::chooseKind(int index)
{
    WindowWorkGuard::Run run(*guard_);
    // Refused when another operation holds the guard. The bounds check also covers an index that
    // no longer matches kindList_.
    if (!run.started() || index < 0 || index >= static_cast<int>(kindList_.size()))
        return;
    result_->clear();
    // The kind and the mode are read on the UI thread before the job, which only sees these copies
    // through the reference capture.
    const ThemeKind kind = kindList_[static_cast<std::size_t>(index)];
    const bool diploma = diplomaMode();
    try {
        fillSections(BackgroundJob::run([&] { return core_->loadSections(kind, diploma); }));
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
    }
}

void TFThemeCurs::fillSections(const std::vector<ThemeSection>& sections)
{
    sectionList_ = sections;
    codes_->clear();
    names_->clear();
    for (const ThemeSection& section : sectionList_) {
        if (!diplomaMode())
            codes_->addItem(qt(section.code));
        names_->addItem(qt(section.name));
    }
    // No discipline is selected after a fill, so search does nothing until the user picks one.
    codes_->setCurrentIndex(-1);
    names_->setCurrentIndex(-1);
}

void TFThemeCurs::search()
{
    const int index = names_->currentIndex();
    // The discipline is checked before the guard is taken, so a search with nothing chosen does
    // not occupy the guard.
    if (names_->currentText().isEmpty() || index < 0 || index >= static_cast<int>(sectionList_.size()))
        return;
    WindowWorkGuard::Run run(*guard_);
    const int kindIndex = kinds_->currentIndex();
    if (!run.started() || kindIndex < 0 || kindIndex >= static_cast<int>(kindList_.size()))
        return;
    ThemeSearch request;
    request.diploma = diplomaMode();
    request.kind = kindList_[static_cast<std::size_t>(kindIndex)];
    request.section = sectionList_[static_cast<std::size_t>(index)];
    request.currentOnly = currentOnly_->isChecked();
    const auto lines = BackgroundJob::run([&] { return core_->search(request); });
    // With no result the pane keeps its previous text.
    if (!lines)
        return;
    QStringList text;
    for (const auto& line : *lines)
        text << qt(line);
    result_->setPlainText(text.join(QLatin1Char('\n')));
}

void TFThemeCurs::save()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    std::vector<std::string> lines;
    // An empty pane gives no lines at all, since splitting an empty string would yield one empty
    // line.
    if (!result_->toPlainText().isEmpty())
        for (const QString& line : result_->toPlainText().split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
    const bool diploma = diplomaMode();
    const std::string kind = kinds_->currentText().toStdString();
    const std::string name = names_->currentText().toStdString();
    // The kind and discipline go to the core as their displayed texts, together with the pane's
    // lines as they stand now.
    BackgroundJob::run([&] { return core_->save(diploma, kind, name, lines); });
}

}  // namespace zt
