#pragma once
// Running several statements as one unit: all of them or none. The local database's
// upgrade needs this so that a failure leaves the base at its last complete step.
// (A candidate for a virtual of SqlClient; until then adapters that offer
// executeInTransaction are plugged in through SqlTransactionsOf.)

#include <string>
#include <vector>

namespace zt {

class SqlTransactions {
public:
    virtual ~SqlTransactions() = default;
    // Runs the statements in order in one transaction; on any failure rolls all of them
    // back and throws SqlError.
    virtual void executeInTransaction(const std::string& connectionString,
                                      const std::vector<std::string>& statements) = 0;
};

// Any client with a matching executeInTransaction (the SQLite adapter), without this
// layer knowing the adapter.
template <class Client>
class SqlTransactionsOf final : public SqlTransactions {
public:
    explicit SqlTransactionsOf(Client& client) : client_(client) {}
    void executeInTransaction(const std::string& connectionString,
                              const std::vector<std::string>& statements) override
    {
        client_.executeInTransaction(connectionString, statements);
    }

private:
    Client& client_;
};

}  // namespace zt
