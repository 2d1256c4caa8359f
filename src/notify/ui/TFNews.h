#pragma once
// The news window. At sign-in it collects the help-desk news into the central table News
// (collection mode, captioned "Сбор новостей", not shown); shown by the administrator it
// is the archive of every stored item, newest first (archive mode, "Архив новостей").

#include <memory>

#include "widgets/ModuleWindow.h"

namespace zt {

struct AppContext;
class HelpDeskNews;
class HtmlView;

class TFNews : public ModuleWindow {
    Q_OBJECT
public:
    enum class Mode { Collection, Archive };
    static constexpr const char* CollectionCaption = "Сбор новостей";
    static constexpr const char* ArchiveCaption = "Архив новостей";

    explicit TFNews(AppContext& context, QWidget* parent = nullptr);
    ~TFNews() override;

    // GetHelpDeskNews1 in collection mode; callable from the post-sign-in chain's worker
    // thread. False after the failure line in MainLog.
    bool collectHelpDeskNews();
    // Reads the archive page again (the server is asked off the UI thread).
    void showArchive();

    Mode mode() const { return mode_; }
    HtmlView& browser() { return *browser_; }
    HelpDeskNews& collection() { return *collection_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setMode(Mode mode);

    AppContext& context_;
    Mode mode_ = Mode::Collection;
    HtmlView* browser_ = nullptr;
    std::unique_ptr<HelpDeskNews> collection_;
};

}  // namespace zt
