/*
 * Reloads the news pane: it logs a loading line, reads the rows of MainNewsPage's statement from
 * the central connection and passes the built page to MainView. Any exception becomes an error
 * dialog and is not rethrown.
 */
#include "shell/core/MainNews.h"

#include <exception>

#include "common/SqlEcho.h"
#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "shell/core/MainNewsPage.h"
#include "shell/core/MainView.h"

namespace zt {

MainNews::MainNews(AppContext& context, MainView& view) : context_(context), view_(view) {}

bool MainNews::reload()
{
    context_.mainLog.addLine(MainNewsPage::LoadingLine);
    try {
        const std::string statement = MainNewsPage::statement();
        SqlEcho::write(context_.mainLog, context_.settings.showSqlQuery, statement);
        const SqlResult news = context_.sql.open(context_.session.centralConnectionString, statement);
        // Addresses are loaded anew on each reload.
        view_.showNews(MainNewsPage::html(news.rows, Addresses::load(context_.programFolder)));
        return true;
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {"Не удалось загрузить новости.", "Расширенная ошибка:",
                                                           error.what()});
        return false;
    }
}

}  // namespace zt
