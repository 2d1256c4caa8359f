#pragma once
// The text of a SQL batch message: ALL_HEADERS, then UTF-16LE.

#include <cstdint>
#include <span>
#include <string>

namespace zt::tdsstandin {

// Returns the text as UTF-8; throws ProtocolError when the headers do not fit.
std::string sqlBatchText(std::span<const std::uint8_t> payload);

}  // namespace zt::tdsstandin
