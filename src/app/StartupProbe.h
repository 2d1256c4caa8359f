#pragma once
// For measuring the start-up and the exit from outside: with ZARVEL_STARTUP_PROBE set in the
// environment, once the main window has been shown and painted, the program prints "main
// window shown" and its resident memory to standard output and ends at once; with the value
// "close" it prints "closing at <ns>" (CLOCK_MONOTONIC) and closes the main window as a user
// would, so the time to the end of the process is the exit's. The start-up benchmark times
// whole runs of the program this way; without the variable nothing changes.

class QWidget;

namespace zt {

class StartupProbe {
public:
    static constexpr const char* Variable = "ZARVEL_STARTUP_PROBE";

    static void mainWindowShown(QWidget& window);
};

}  // namespace zt
