/*
 * Moves ownership of one ODBC handle between holders; whichever holder has the non-null handle
 * frees it once.
 */
#pragma once
// Owner of one ODBC handle; frees it with SQLFreeHandle. Internal to the ODBC adapter.

#include <sql.h>

#include <utility>

namespace zt::odbc {

class OdbcHandle {
public:
    OdbcHandle() = default;
    OdbcHandle(SQLSMALLINT type, SQLHANDLE handle) : type_(type), handle_(handle) {}
    ~OdbcHandle() { reset(); }

    // The source keeps its type but holds null, so its destructor frees nothing.
    OdbcHandle(OdbcHandle&& other) noexcept
        : type_(other.type_), handle_(std::exchange(other.handle_, nullptr))
    {
    }
    OdbcHandle& operator=(OdbcHandle&& other) noexcept
    {
        if (this != &other) {
            // The handle held before is freed first.
            reset();
            type_ = other.type_;
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;

    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }
    explicit operator bool() const { return handle_ != nullptr; }

    void reset()
    {
        if (handle_ != nullptr)
            SQLFreeHandle(type_, handle_);
        // Nulling after the free makes reset repeatable, and a default-made owner frees nothing.
        handle_ = nullptr;
    }

private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = nullptr;
};

}  // namespace zt::odbc
