#pragma once
// The calls a client is running right now, so that cancel() from another thread reaches
// them. A call is registered while its caller waits for it.

#include "platform/odbc/OdbcCall.h"

#include <memory>
#include <mutex>
#include <vector>

namespace zt::odbc {

class OdbcCancelRegistry {
public:
    void add(const std::shared_ptr<OdbcCall>& call);
    void remove(const std::shared_ptr<OdbcCall>& call);
    // Asks every running call to stop. Holds no lock while the driver is asked.
    void cancelAll();

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<OdbcCall>> running_;
};

// Registration for the lifetime of the object.
class RegisteredCall {
public:
    RegisteredCall(OdbcCancelRegistry& registry, std::shared_ptr<OdbcCall> call)
        : registry_(registry), call_(std::move(call))
    {
        registry_.add(call_);
    }
    ~RegisteredCall() { registry_.remove(call_); }
    RegisteredCall(const RegisteredCall&) = delete;
    RegisteredCall& operator=(const RegisteredCall&) = delete;

private:
    OdbcCancelRegistry& registry_;
    std::shared_ptr<OdbcCall> call_;
};

}  // namespace zt::odbc
