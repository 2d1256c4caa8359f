#pragma once
// The About window: the client's version, the total of the branches' donations towards
// the program and, on request, the list of those donations, read from the central
// database each time the window is shown.

#include "shell/core/AboutDonations.h"
#include "widgets/ModuleWindow.h"

class QLabel;
class QTableWidget;

namespace zt {

struct AppContext;

class TFAbout : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFAbout(AppContext& context, QWidget* parent = nullptr);

    // Reads the donation figures again and shows them.
    void reload();
    // "Список пожертвований филиалов на разработку Зарвел-ИК".
    void showDonationList();
    // "Как сделать пожертвования?": the donation page in the default browser.
    void openDonationPage();

    QLabel& versionLine() { return *version_; }
    QLabel& donationLine() { return *donation_; }
    QTableWidget& grid() { return *grid_; }

signals:
    void donationsRead();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildLinks();
    void fillGrid(const std::vector<Donation>& list);

    AppContext& context_;
    QLabel* version_ = nullptr;
    QLabel* donation_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

}  // namespace zt
