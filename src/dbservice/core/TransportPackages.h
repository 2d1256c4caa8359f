#pragma once
// The transport packages of dbTransport without the window: the list statement, the seven
// stored values of each package and the header fields shown for the selected one. Run off
// the UI thread.

#include <optional>
#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

struct AppContext;
class LogSink;

struct TransportPackage {
    // As read, "(пусто)" for NULL.
    std::string packageId, number, dataTypeVersionId, direction, xmlContent, createDate, filialSenderId;
    bool operator==(const TransportPackage&) const = default;
};

class TransportPackages {
public:
    static constexpr const char* Empty = "(пусто)";

    TransportPackages(AppContext& context, LogSink& pane);

    static std::string statement();
    static std::vector<TransportPackage> fromResult(const SqlResult& result);
    // "Входящий" for a true Direction, "Исходящий" otherwise (false, NULL, anything else).
    static std::string directionText(const std::string& direction);

    // Every package in the server's order, or nothing after the error box.
    std::optional<std::vector<TransportPackage>> load();

private:
    AppContext& context_;
    LogSink& pane_;
};

}  // namespace zt
