/*
 * Builds and runs the frameless main window. The constructor lays out, top to bottom, the header
 * strip, the MainActionSet's student tool bar, menu bar and tool bar, and a body with the log and
 * sign-in box on the left, the news pane over the introduction on the right, and a bottom line. It
 * also prepares a hidden tray icon. Every triggered action number reaches runAction, which chooses
 * by the action's kind: open a registered window while hiding this one, open a web address, start
 * a background job, rerun the access check, or exit. The MainView overrides may be called from
 * worker threads and hand their work to this window's thread. Closing hands over to the updater
 * and leaves the event loop.
 */
#include "shell/ui/TFMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QThread>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "config/core/AccessCheckResult.h"
#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "config/core/SkinColours.h"
#include "config/core/SoundGate.h"
#include "platform/Launcher.h"
#include "shell/core/MainActions.h"
#include "shell/core/MainExit.h"
#include "shell/core/MainLocalBaseGate.h"
#include "shell/core/MainNews.h"
#include "shell/core/MainProtocols.h"
#include "shell/core/MainSignIn.h"
#include "shell/ui/MainActionSet.h"
#include "shell/ui/MainNewsPane.h"
#include "shell/ui/MainSignInBox.h"
#include "widgets/BackgroundJob.h"
#include "widgets/HeaderStrip.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/SkinApplier.h"
#include "widgets/SkinScheme.h"
#include "widgets/UiThread.h"

namespace zt {
namespace {

// Text shown by default in the right-hand pane. Entries of three spaces become visually blank
// lines once joined.
const char* const IntroductionLines[] = {
    "   Зарвел-Информационный комплекс - рабочее место администратора филиала.",
    "   ",
    "   Обслуживание баз: резервные копии баз филиала, установка баз из бэкапа, восстановление прав по карте ролей, "
    "сверка версий баз и программ с эталоном сети, обновление программы, диагностика системы.",
    "   ",
    "   Учебные продукты: загрузка с серверов контента, распределение по папкам контента, статистика заполнения, "
    "учет раздачи по DC++, цифровая библиотека.",
    "   ",
    "   Учебный процесс: отчеты об академической успеваемости и задолженностях, учебные планы, индивидуальные планы, "
    "листы ожидания, оценки в ZADUZU и Progress, результаты тестирования и анкетирования, темы курсовых работ, "
    "платежи.",
    "   ",
    "   Уведомления и новости сети, журнал событий.",
};

// Text that replaces the introduction in the student layout.
const char* const StudentLines[] = {
    "   В этой программе вы можете посмотреть полученные оценки в системе \"ZADUZU\", а так же результаты "
    "анкетирования и тестирования и темы курсовых работ.",
    "   ",
    "   Контроль успеваемости - модуль, формирующий в виде файла академические задолженности (что еще требуется "
    "сдать) и полученные оценки в системе Зарвел.",
    "   ",
    "   Результаты КМТ - модуль формирующий результаты Комплексного массового тестирования (агентирование и "
    "психологическое тестирование первокурсников и выпускников). В ней вы можете посмотреть всё ли прошли, и что "
    "еще осталось пройти.",
    "   ",
    "   Просмотр тем курсовых работ - модуль, в котором вы можете посмотреть темы курсовых работ и сохранить в файл.",
};

// Minimum width in pixels for the introduction in the student layout, where the log, the news pane
// and the main tool bar are hidden.
constexpr int StudentTextWidth = 780;

// The array is taken by reference, so its length N is deduced. Each entry is decoded as UTF-8, and
// the entries are joined with newlines: {"a", "   ", "b"} gives "a\n   \nb".
template <std::size_t N>
QString joined(const char* const (&lines)[N])
{
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list.join(QLatin1Char('\n'));
}

}  // namespace

// The window is sized to the design size and centred on the primary screen's available area. The
// controls are built before the tray icon.
TFMain::TFMain(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), context_(context)
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(QString::fromUtf8(Caption));
    resize(DesignWidth, DesignHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    buildControls();
    buildTray();
}

TFMain::~TFMain() = default;

void TFMain::buildControls()
{
    header_ = new HeaderStrip(this);
    actions_ = new MainActionSet(this);
    // Every action the menu bar or the tool bars trigger arrives here as its number.
    connect(actions_, &MainActionSet::triggered, this, [this](int number) { runAction(number); });

    mainLog_ = new LogPane(this);
    mainLog_->setObjectName(QStringLiteral("MainLog"));
    mainLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    signInBox_ = new MainSignInBox(this);
    connect(signInBox_, &MainSignInBox::signInRequested, this, [this] { signIn(); });

    newsPane_ = new MainNewsPane(this);
    connect(newsPane_, &MainNewsPane::reloadRequested, this, [this] { reloadNews(); });
    // Only http and https links are handed to the launcher; links with any other scheme are
    // ignored.
    connect(newsPane_, &MainNewsPane::linkActivated, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            context_.launcher.openDocument(url.toString().toStdString());
    });
    introduction_ = new QPlainTextEdit(joined(IntroductionLines), this);
    introduction_->setObjectName(QStringLiteral("Introduction"));
    introduction_->setReadOnly(true);

    // The left and right columns both have stretch 1, so they split the width equally. Within
    // them, the log, the news pane and the introduction share the spare height, while the sign-in
    // box keeps its own height.
    auto* left = new QVBoxLayout;
    left->addWidget(mainLog_, 1);
    left->addWidget(signInBox_);
    auto* right = new QVBoxLayout;
    right->addWidget(newsPane_, 1);
    right->addWidget(introduction_, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    // The student tool bar, when shown, stands right under the header strip.
    layout->addWidget(actions_->studentToolBar());
    layout->addWidget(actions_->menuBar());
    layout->addWidget(actions_->toolBar());
    auto* body = new QVBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    body->addLayout(middle, 1);
    body->addWidget(buildBottomLine());
    layout->addLayout(body, 1);
}

QWidget* TFMain::buildBottomLine()
{
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 2, 0, 0);
    versionLabel_ = new QLabel(line);
    versionLabel_->setObjectName(QStringLiteral("Version"));
    // The level and the mode read Unknown until presentAccessCheck fills them.
    levelLabel_ = new QLabel(QString::fromUtf8(Unknown), line);
    levelLabel_->setObjectName(QStringLiteral("LevelName"));
    modeLabel_ = new QLabel(QString::fromUtf8(Unknown), line);
    modeLabel_->setObjectName(QStringLiteral("OperatingMode"));
    auto* archive = new QLabel(QStringLiteral("<a href=\"archive\">Vuduved Izevire</a>"), line);
    archive->setObjectName(QStringLiteral("NewsArchiveLink"));
    // The archive link opens the window registered for action 49 directly, without going through
    // runAction.
    connect(archive, &QLabel::linkActivated, this, [this] { openWindow(49); });
    layout->addWidget(new QLabel(QStringLiteral("Версия:"), line));
    layout->addWidget(versionLabel_);
    layout->addSpacing(16);
    layout->addWidget(new QLabel(QStringLiteral("Уровень доступа:"), line));
    layout->addWidget(levelLabel_);
    layout->addSpacing(16);
    layout->addWidget(modeLabel_);
    layout->addStretch(1);
    layout->addWidget(archive);
    return line;
}

void TFMain::buildTray()
{
    tray_ = new QSystemTrayIcon(this);
    QIcon icon = QApplication::windowIcon();
    // Without an application icon, the style's computer icon is used, so the tray entry always has
    // an icon.
    tray_->setIcon(icon.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : icon);
    tray_->setToolTip(QString::fromUtf8(Caption));
    // Only a Trigger activation, a plain click, restores the window. Other activations are
    // ignored. Once the window is shown again, the tray icon is hidden.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger)
            return;
        showNormal();
        raise();
        activateWindow();
        tray_->hide();
    });
}

void TFMain::applySkin()
{
    // Pictures are applied from the skin file on every call. Colours are applied only when the
    // skin is set; otherwise the function returns before touching them.
    const SkinFile skin(context_.programFolder, context_.settings.skinDefault, &context_.dialogs);
    const QString folder = QString::fromStdString(skin.pictureFolder().string());
    const QString name = QString::fromStdString(skin.skin());
    header_->setSkin(folder, name, mainLog_);
    SkinApplier::applyPictures(this, folder, name, mainLog_);
    if (!skin.isSet())
        return;
    SkinScheme scheme;
    const SkinColours colours = SkinColours::load(skin, *mainLog_);
    // Each loaded colour is stored in the scheme under its index as an RGB QColor; indices that
    // were not loaded keep whatever the scheme holds by default.
    for (const auto& entry : colours.loaded())
        scheme.set(entry.index, QColor(entry.colour.red, entry.colour.green, entry.colour.blue));
    SkinApplier::applyColours(this, scheme);
    SkinApplier::applyOkCaption(signInBox_->okButton(), scheme);
    // The news pages are light on black whatever the skin.
    QPalette black = newsPane_->palette();
    black.setColor(QPalette::Base, Qt::black);
    newsPane_->setPalette(black);
}

void TFMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Running this on every show refreshes the version and reapplies the skin from the current
    // settings, so a skin chosen while the window was hidden takes effect when it returns.
    versionLabel_->setText(QString::fromStdString(context_.session.programVersion));
    applySkin();
}

void TFMain::setActionWindow(int action, QWidget* window)
{
    // The pointer form wraps the same pointer in a function. A null window makes the action do
    // nothing.
    setActionWindow(action, [window] { return window; });
}

// Registering the same action again replaces the earlier function.
void TFMain::setActionWindow(int action, std::function<QWidget*()> window) { windows_[action] = std::move(window); }

void TFMain::presentAccessCheck(const AccessCheckResult& result)
{
    const Session& session = context_.session;
    // Empty level and mode names are shown as Unknown.
    levelLabel_->setText(QString::fromStdString(session.levelName.empty() ? Unknown : session.levelName));
    modeLabel_->setText(QString::fromStdString(session.operatingMode.empty() ? Unknown : session.operatingMode));
    // The users list is replaced only when the result carries one. The student layout takes
    // precedence over showing the sign-in box.
    if (result.users)
        signInBox_->setUsers(*result.users);
    if (result.studentLayout)
        showStudentLayout();
    else if (result.showSignInBox)
        signInBox_->showForSignIn();
}

void TFMain::showStudentLayout()
{
    // The student layout hides the sign-in box, the log, the main tool bar and the news pane. It
    // shows the student tool bar and the student text, and enables only the student actions.
    signInBox_->hideControls();
    signInBox_->setVisible(false);
    mainLog_->setVisible(false);
    actions_->toolBar()->setVisible(false);
    newsPane_->setVisible(false);
    actions_->studentToolBar()->setVisible(true);
    introduction_->setPlainText(joined(StudentLines));
    introduction_->setMinimumWidth(StudentTextWidth);
    introduction_->setVisible(true);
    actions_->enable(MainActions::enabledForStudent());
}

void TFMain::runAction(int number)
{
    // The action's kind, looked up by its number, selects the handler. For LocalBaseFirst, the
    // window opens only when MainLocalBaseGate allows it.
    switch (MainActions::byNumber(number).kind) {
    case ActionKind::OpenWindow: openWindow(number); break;
    case ActionKind::ReCheck: reCheck(); break;
    case ActionKind::Exit: exitProgram(); break;
    case ActionKind::WebPage: openWebPage(number); break;
    case ActionKind::ProtocolCreation:
        BackgroundJob::run([this] { MainProtocols::create(context_); });
        break;
    case ActionKind::LocalBaseFirst:
        if (MainLocalBaseGate::allows(context_, number))
            openWindow(number);
        break;
    case ActionKind::NewsArchive: openWindow(number); break;
    case ActionKind::Nothing: break;
    }
}

void TFMain::openWindow(int action)
{
    const auto found = windows_.find(action);
    // A missing entry, or an empty function, yields no window, and this window then stays shown.
    // The function is called on each opening, so a window can be built on its first use.
    QWidget* window = found == windows_.end() || !found->second ? nullptr : found->second();
    if (!window)
        return;
    // The main window hides before the module window is shown and raised.
    hide();
    window->show();
    window->raise();
    window->activateWindow();
}

void TFMain::openWebPage(int action)
{
    // The address list is loaded from the program folder on each use.
    context_.launcher.openDocument(MainActions::webAddress(action, Addresses::load(context_.programFolder)));
}

void TFMain::reCheck()
{
    // The recheck function is optional. Afterwards, the password field gets focus only if the
    // sign-in box is visible.
    if (reCheck_)
        reCheck_();
    if (signInBox_->isVisible())
        signInBox_->password()->setFocus();
}

void TFMain::signIn()
{
    // The password and the chosen user index are read on the UI thread before the job starts.
    // hooks_ is never null, because setChainHooks substitutes notBuiltYet_ for null.
    const std::string password = signInBox_->password()->text().toStdString();
    const int user = signInBox_->userPicker()->currentIndex();
    MainSignIn signIn(context_, *this, *hooks_);
    BackgroundJob::run([&] { return signIn.signIn(password, user); });
}

void TFMain::reloadNews()
{
    MainNews news(context_, *this);
    BackgroundJob::run([&] { return news.reload(); });
}

void TFMain::hideSignInBox()
{
    // These MainView overrides run their widget work on this window's thread, so worker threads
    // can call them.
    runOnThreadOf(*this, [this] { signInBox_->setVisible(false); });
}

void TFMain::enableActions(const std::set<int>& numbers)
{
    runOnThreadOf(*this, [this, &numbers] { actions_->enable(numbers); });
}

void TFMain::focusPassword()
{
    runOnThreadOf(*this, [this] { signInBox_->password()->setFocus(); });
}

void TFMain::showNews(const std::string& html)
{
    runOnThreadOf(*this, [this, &html] {
        newsPane_->showPage(QString::fromStdString(html));
        // Showing a news page hides the introduction, leaving the news pane the whole right-hand
        // column.
        introduction_->setVisible(false);
    });
}

void TFMain::exitProgram()
{
    // The flag tells closeEvent that the Exit action caused the close, so the closing sound is
    // skipped.
    exitAction_ = true;
    close();
}

// Minimised while shown, the window goes to the notification area.
void TFMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only a state change that leaves the window minimised and still visible, on a system with a
    // tray, sends it to the tray. In every other case it minimises normally.
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !isVisible() ||
        !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    tray_->show();
    // The hide is queued, so it runs after this state-change event has been handled.
    QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

// Leaves the event loop directly: asking every window to close first would let the
// module windows, which only hide when closed, bring this window back.
void TFMain::closeEvent(QCloseEvent* event)
{
    // The close is always accepted. The sound plays only for closes other than the Exit action.
    event->accept();
    if (!exitAction_)
        SoundGate(context_.programFolder, context_.settings, context_.sound)
            .play(SoundUse::MainWindowClose, SoundEventId::ProgramEnd);
    tray_->hide();
    // The pending update is handed over with this process's id while the process is still running,
    // and only then does the event loop end with code 0.
    MainExit::handOverToUpdater(context_, static_cast<long>(QCoreApplication::applicationPid()));
    QCoreApplication::exit(0);
}

}  // namespace zt
