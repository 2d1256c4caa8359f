#pragma once
// The first-start wizard, shown when the program starts without a settings file. It fills
// the settings and then hands back to the splash window, which finishes the start-up.
// Closing it ends the program.

#include <QWidget>
#include <functional>

namespace zt {

struct AppContext;

class TFFirstStart : public QWidget {
    Q_OBJECT
public:
    explicit TFFirstStart(AppContext& context, QWidget* parent = nullptr);

    // What happens after the wizard has hidden itself: the splash is shown again.
    void setOnFinished(std::function<void()> handler) { onFinished_ = std::move(handler); }

    // Ends the wizard: hides it and hands back.
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& context_;
    std::function<void()> onFinished_;
};

}  // namespace zt
