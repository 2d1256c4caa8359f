/*
 * Turns argv into a CommandLine by walking the options in order. --watch-stdin stands alone, and
 * every other option takes the next argument as its value. --script and --disk-map add up over
 * repeats, while the other options keep their last value. After the loop the required options are
 * checked, and any problem becomes std::invalid_argument with a message meant for the user.
 */
#include "CommandLine.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace zt::tdsstandin {

namespace {

std::uint16_t portFrom(std::string_view text)
{
    unsigned value = 0;
    // from_chars must consume the whole text, so "80x" or "" fail. The range check stops 70000
    // from wrapping to 4464 when narrowed.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 65535)
        throw std::invalid_argument("--port needs a number from 0 to 65535, not '" + std::string(text) + "'");
    return static_cast<std::uint16_t>(value);
}

}  // namespace

const char* CommandLine::usage()
{
    return "usage: tds-standin --port N [--host 127.0.0.1] --script FILE_OR_DIR [--script ...] [--log FILE]\n"
           "                   [--watch-stdin] [--user NAME --password TEXT]\n"
           "                   [--disk-map SERVER_FOLDER=LOCAL_FOLDER ...]\n"
           "  --port 0 picks a free port; the chosen one is printed as \"listening on 127.0.0.1:PORT\".\n"
           "  A --script folder adds its *.json files in name order; the first matching rule answers.\n"
           "  --watch-stdin stops the server when standard input is closed.\n"
           "  --user and --password: the only login accepted (UTF-8); others get error 18456.\n"
           "  A batch no rule answers is logged with a line \"!!! UNANSWERED batch N connection C\".\n"
           "  --disk-map C:\\SQLBackup=/srv/backup: scripted BACKUP and RESTORE VERIFYONLY effects\n"
           "    reach the server folder C:\\SQLBackup in the local folder /srv/backup.\n";
}

CommandLine CommandLine::parse(int argc, char** argv)
{
    CommandLine line;
    // The port's default of 0 is itself a valid choice, so a separate flag records whether --port
    // appeared at all.
    bool portGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--watch-stdin") {
            line.watchStdin = true;
            continue;
        }
        // Checked before reading argv[++i], so a trailing "--port" with nothing after it does not
        // index past argc.
        if (i + 1 >= argc)
            throw std::invalid_argument("missing value after " + std::string(option));
        const std::string value = argv[++i];
        if (option == "--port") {
            line.port = portFrom(value);
            portGiven = true;
        } else if (option == "--host") {
            line.host = value;
        } else if (option == "--script") {
            line.scripts.emplace_back(value);
        } else if (option == "--log") {
            line.logFile = value;
        } else if (option == "--user") {
            line.user = value;
        } else if (option == "--password") {
            line.password = value;
        } else if (option == "--disk-map") {
            line.diskMaps.push_back(value);
        } else {
            throw std::invalid_argument("unknown option " + std::string(option));
        }
    }
    if (!portGiven)
        throw std::invalid_argument("--port is required (0 picks a free port)");
    if (line.scripts.empty())
        throw std::invalid_argument("at least one --script is required");
    // A user with no password is allowed, while a password with no user is refused. The pair is
    // therefore both, user only, or neither.
    if (line.user.empty() && !line.password.empty())
        throw std::invalid_argument("--password needs --user");
    return line;
}

}  // namespace zt::tdsstandin
