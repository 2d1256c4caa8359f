#pragma once
// Shows windows one after another as a user would meet them, lets each load (windows load
// their lists when shown, on worker threads), and hands each over in every view its tab
// widgets offer: once as shown, then once per further tab of each tab widget. A window
// that was hidden is hidden again afterwards.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace zt {

class WindowTour {
public:
    // view names the window's class, with ".tab<N>" (or ".tabs<M>.tab<N>" when the window
    // has several tab widgets) for a tab chosen by the tour; it is usable as a file name.
    using Visit = std::function<void(QWidget& window, const QString& view)>;
    // Fills a shown window the way a user would before looking at it (may do nothing); a
    // window it hides is not visited by the tour.
    using Stage = std::function<void(QWidget& window)>;

    static void visit(const std::vector<QWidget*>& windows, const Visit& visit, const Stage& stage = {});

    // Processes events until the worker threads are idle and nothing is left to do.
    static void settle();
};

}  // namespace zt
