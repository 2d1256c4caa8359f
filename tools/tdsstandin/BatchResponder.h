#pragma once
// Answers a SQL batch from the script: the use clauses first, then the matching rule's
// result sets, row count or error; an unmatched statement gets error 50000.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sqlscript/Script.h"

namespace zt::tdsstandin {

struct BatchReply {
    std::vector<std::uint8_t> tokens;
    // How long to wait (watching for a cancel) before sending the tokens.
    std::chrono::milliseconds delay{0};
    // False when no rule matched and the client got the "No scripted answer" error.
    bool answered = true;
    // The answer is an error.
    bool failed = false;
};

class TokenWriter;

class BatchResponder {
public:
    explicit BatchResponder(const sqlscript::Script& script) : script_(script) {}

    // `database` is the connection's current database; the batch's use clauses change it.
    // A batch no rule answers whole, made of several statements each led by a use clause,
    // is answered statement by statement (one result each, up to the first error).
    BatchReply respond(const std::string& text, std::string& database) const;

private:
    BatchReply respondEach(const std::vector<std::string>& pieces, std::string& database) const;
    // Writes one statement's answer into out; the reply carries everything but the tokens.
    BatchReply respondOne(TokenWriter& out, const sqlscript::NormalisedStatement& statement,
                          std::string& database) const;

    const sqlscript::Script& script_;
};

// The reply to a cancel: DONE with the attention flag.
std::vector<std::uint8_t> attentionAcknowledgement();

}  // namespace zt::tdsstandin
