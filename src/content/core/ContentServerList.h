#pragma once
// The server list of the content download window, built in three groups: the orders
// server of the settings, the servers of the local database, and the public servers of
// the central database together with the branch's private ones.

#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "content/core/ContentServer.h"

namespace zt {

class LogSink;

class ContentServerList {
public:
    static constexpr const char* OrdersServerName = "Заказы с сервера DUZA";

    ContentServerList(AppContext& context, LogSink& log);

    // A group that cannot be read is reported in the log and left out.
    std::vector<ContentServer> load();

    static std::string localStatement();
    std::string centralStatement() const;
    // The lines of the "Информация о сервере" box.
    static std::vector<std::string> describe(const ContentServer& server);

private:
    ContentServer ordersServer() const;
    void addLocal(std::vector<ContentServer>& servers);
    void addCentral(std::vector<ContentServer>& servers);

    AppContext& context_;
    LogSink& log_;
};

}  // namespace zt
