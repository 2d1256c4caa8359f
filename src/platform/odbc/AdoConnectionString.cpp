/*
 * Parses an ADO-style connection string into key/value pairs and rewrites the parts it knows as an
 * ODBC string for the FreeTDS driver. The constructor skips semicolons and blanks between parts
 * and hands each part to PairReader, which advances a shared position. Keys are stored lowercase
 * in the order met. value looks a key up by its synonyms, and toOdbc picks out server, user,
 * password and database, bracing the values that need it. Malformed input throws SqlError naming
 * the part number.
 */
#include "platform/odbc/AdoConnectionString.h"

#include "platform/SqlClient.h"

#include <algorithm>
#include <cctype>

namespace zt {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string lowerCase(std::string_view text)
{
    std::string result(text);
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads one key=value pair starting at pos (which points past any separators); returns it
// and leaves pos after the value. Quoted values keep their inner blanks and semicolons.
class PairReader {
public:
    PairReader(std::string_view text, std::size_t& pos, int partNumber)
        : text_(text), pos_(pos), partNumber_(partNumber)
    {
    }

    std::pair<std::string, std::string> read()
    {
        std::string key = readKey();
        skipBlanks();
        std::string value = atQuote() ? readQuotedValue(key) : readPlainValue();
        return {std::move(key), std::move(value)};
    }

private:
    std::string readKey()
    {
        // The key ends at the first '='. If a ';' comes first, the part has no '='. For example,
        // "Server;x=1" throws for part 1.
        std::size_t end = text_.find_first_of("=;", pos_);
        if (end == std::string_view::npos || text_[end] == ';')
            throw SqlError("The connection string is malformed: part " + std::to_string(partNumber_) +
                           " has no '='");
        std::string_view key = trimmed(text_.substr(pos_, end - pos_));
        if (key.empty())
            throw SqlError("The connection string is malformed: part " + std::to_string(partNumber_) +
                           " has no key before '='");
        // pos_ is a reference, so the constructor's position moves along with it.
        pos_ = end + 1;
        return lowerCase(key);
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }

    bool atQuote() const { return pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\''); }

    // "..." or '...'; the quote character doubled inside stands for itself.
    std::string readQuotedValue(const std::string& key)
    {
        const char quote = text_[pos_++];
        std::string value;
        for (;;) {
            if (pos_ >= text_.size())
                throw SqlError("The connection string is malformed: the quoted value of '" + key +
                               "' is not closed");
            char c = text_[pos_++];
            if (c != quote) {
                value += c;
            } else if (pos_ < text_.size() && text_[pos_] == quote) {
                value += quote;
                ++pos_;
            } else {
                break;
            }
        }
        skipBlanks();
        // Only blanks may come between the closing quote and the next ';' or the end. For example,
        // "a='x' y" throws.
        if (pos_ < text_.size() && text_[pos_] != ';')
            throw SqlError("The connection string is malformed: text follows the quoted value of '" + key + "'");
        return value;
    }

    std::string readPlainValue()
    {
        std::size_t end = text_.find(';', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        // A plain value is trimmed, so "Database= ;" gives an empty string.
        std::string value(trimmed(text_.substr(pos_, end - pos_)));
        pos_ = end;
        return value;
    }

    std::string_view text_;
    std::size_t& pos_;
    int partNumber_;
};

// FreeTDS takes a braced value literally up to the first "};" (it does not undo doubled
// braces), so a value is braced as is, and one containing "};" cannot be passed at all.
std::string bracedOdbcValue(const std::string& value, std::string_view what)
{
    if (value.find("};") != std::string::npos)
        throw SqlError("The " + std::string(what) +
                       " contains \"};\", which the FreeTDS driver cannot read from a connection string");
    return "{" + value + "}";
}

std::string odbcValue(const std::string& value, std::string_view what)
{
    // Empty values and those holding ';', braces, spaces or tabs are braced. For example, "my db"
    // becomes {my db}.
    bool needsBraces = value.empty() || value.find_first_of(";{} \t") != std::string::npos;
    return needsBraces ? bracedOdbcValue(value, what) : value;
}

}  // namespace

AdoConnectionString::AdoConnectionString(std::string_view text)
{
    std::size_t pos = 0;
    int partNumber = 0;
    for (;;) {
        // Empty parts such as ";;" are skipped, and partNumber counts only parts actually read.
        while (pos < text.size() && (text[pos] == ';' || isBlank(text[pos])))
            ++pos;
        if (pos >= text.size())
            break;
        pairs_.push_back(PairReader(text, pos, ++partNumber).read());
    }
}

std::optional<std::string> AdoConnectionString::value(std::initializer_list<std::string_view> synonyms) const
{
    for (std::string_view synonym : synonyms) {
        std::string key = lowerCase(synonym);
        // Searches from the back, so the last of repeated keys wins. A synonym earlier in the list
        // wins over a later one wherever either stands: both "Server=a;Data Source=b" and "Data
        // Source=b;Server=a" give b.
        auto found = std::find_if(pairs_.rbegin(), pairs_.rend(), [&](const auto& pair) { return pair.first == key; });
        if (found != pairs_.rend())
            return found->second;
    }
    return std::nullopt;
}

std::optional<std::string> AdoConnectionString::dataSource() const
{
    auto server = value({"Data Source", "Server", "Address", "Addr", "Network Address"});
    // An empty server name counts as no server.
    if (server && server->empty())
        return std::nullopt;
    return server;
}

std::string AdoConnectionString::toOdbc(std::string_view driver) const
{
    auto server = dataSource();
    if (!server)
        throw SqlError("The connection string names no server (Data Source is missing)");
    std::string odbc = "Driver={" + std::string(driver) + "};Server=" + odbcValue(*server, "server name") + ";";
    if (auto user = value({"User ID", "UID", "User"}))
        odbc += "UID=" + odbcValue(*user, "user name") + ";";
    if (auto password = value({"Password", "PWD"}))
        odbc += "PWD=" + bracedOdbcValue(*password, "password") + ";";
    // An empty database name is left out.
    if (auto database = value({"Initial Catalog", "Database"}); database && !database->empty())
        odbc += "Database=" + odbcValue(*database, "database name") + ";";
    // TDS protocol 7.4 and the UTF-8 client character set are always requested.
    odbc += "TDS_Version=7.4;ClientCharset=UTF-8";
    return odbc;
}

}  // namespace zt
