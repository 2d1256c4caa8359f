#pragma once
// The main window's actions as Qt actions, with the menu bar, the tool bar and the student
// tool bar built from the action table. Only the always-enabled actions start enabled.

#include <QObject>

#include <map>
#include <set>

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

namespace zt {

class MainActionSet : public QObject {
    Q_OBJECT
public:
    explicit MainActionSet(QWidget* window);

    QAction* action(int number) const;
    QMenuBar* menuBar() const { return menuBar_; }
    QToolBar* toolBar() const { return toolBar_; }
    QToolBar* studentToolBar() const { return studentToolBar_; }

    // Enables these actions; none is ever disabled again.
    void enable(const std::set<int>& numbers);
    std::set<int> enabledNumbers() const;

signals:
    void triggered(int number);

private:
    void createActions(QWidget* window);
    void buildMenuBar(QWidget* window);
    void buildToolBars(QWidget* window);
    // Puts an order-exchange action into the menu of its neighbour, once.
    void placeOrderExchangeAction(int number);

    std::map<int, QAction*> actions_;
    QMenuBar* menuBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* studentToolBar_ = nullptr;
};

}  // namespace zt
