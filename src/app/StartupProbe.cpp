/*
 * Reports the process's resident memory once the main window first paints, then ends the process
 * at once or closes the window. mainWindowShown installs a FirstPaint filter only when the
 * variable is set; the filter reacts to the first Paint event and queues its action for a later
 * event-loop turn, so the paint is handled first.
 */
#include "app/StartupProbe.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <string>

namespace zt {
namespace {

// The "VmRSS:" line of /proc/self/status, e.g. "VmRSS:   61234 kB".
std::string residentMemory()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // Returns the first line starting with the prefix; without the file or such a line, a fixed
    // fallback.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return line;
    return "VmRSS: unknown";
}

// Once the window's first paint has been handled: ends the process, or closes the window.
class FirstPaint : public QObject {
public:
    // Parented to the window, so the filter is deleted with it.
    FirstPaint(QWidget& window, bool close) : QObject(&window), window_(window), close_(close) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, this, [this] { close_ ? closeWindow() : endNow(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void endNow()
    {
        std::printf("main window shown, %s\n", residentMemory().c_str());
        std::fflush(nullptr);
        // _Exit runs no destructors or atexit handlers, hence the flush just before.
        std::_Exit(0);
    }

    void closeWindow()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The time is monotonic nanoseconds: seconds times 1000000000 plus the nanosecond part.
        std::printf("main window shown, %s\nclosing at %lld\n", residentMemory().c_str(),
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(nullptr);
        window_.close();
    }

    QWidget& window_;
    bool close_;
    // The filter stays installed, so this flag keeps later paints from queuing the action again.
    bool done_ = false;
};

}  // namespace

void StartupProbe::mainWindowShown(QWidget& window)
{
    const char* value = std::getenv(Variable);
    if (!value)
        return;
    // Any value other than exactly "close", the empty one included, ends the process instead of
    // closing the window.
    window.installEventFilter(new FirstPaint(window, std::string(value) == "close"));
}

}  // namespace zt
