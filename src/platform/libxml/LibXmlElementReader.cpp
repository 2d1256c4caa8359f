/*
 * Streams an XML file through libxml2's SAX2 push parser in 64 KiB chunks and hands the text of
 * each element with the given local name to found. startElement, endElement and characters share a
 * ScanState reached through the parser's _private pointer. In it, depth counts open elements,
 * collectDepth marks the element being collected, and text gathers its character and CDATA data,
 * including that of nested elements. If found or progress returns false, the scan stops and the
 * outcome is marked stopped. Otherwise the first error-level fault becomes the outcome's error and
 * line.
 */
#include "platform/libxml/LibXmlElementReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zt {
namespace {

// libxml2's SAX2 push parser reports each element's end as soon as its end tag is parsed,
// so an element complete before a cut or a fault is always handed over.
constexpr std::size_t ChunkSize = 64 * 1024;

struct ScanState {
    const std::string* element = nullptr;
    const std::function<bool(const std::string&)>* found = nullptr;
    xmlParserCtxtPtr parser = nullptr;
    int depth = 0;
    int collectDepth = -1;  // depth of the element being collected, -1 when outside one
    std::string text;
    bool stopped = false;
    std::string error;
    int errorLine = 0;
};

ScanState& stateOf(void* context)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    return *static_cast<ScanState*>(parser->_private);
}

void startElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                  const xmlChar**)
{
    ScanState& state = stateOf(context);
    ++state.depth;
    // Only the outermost match is collected. While collecting, a nested element of the same name
    // neither restarts nor ends the text.
    if (state.collectDepth < 0 && *state.element == reinterpret_cast<const char*>(localName)) {
        state.collectDepth = state.depth;
        state.text.clear();
    }
}

void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    ScanState& state = stateOf(context);
    // Only the end at the depth where collection began closes it; ends of nested elements pass by.
    if (state.depth == state.collectDepth) {
        state.collectDepth = -1;
        // found is not called again once the scan is stopped.
        if (!state.stopped && !(*state.found)(state.text)) {
            state.stopped = true;
            xmlStopParser(state.parser);
        }
    }
    --state.depth;
}

void characters(void* context, const xmlChar* text, int length)
{
    ScanState& state = stateOf(context);
    if (state.collectDepth >= 0)
        state.text.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

void keepFirstError(void* context, xmlErrorPtr error)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    // Warnings are ignored, and only the first error is kept. Its trailing line feeds and spaces
    // are trimmed.
    if (!parser || !parser->_private || !error || error->level < XML_ERR_ERROR)
        return;
    ScanState& state = *static_cast<ScanState*>(parser->_private);
    if (!state.error.empty())
        return;
    state.error = error->message ? error->message : "XML error";
    while (!state.error.empty() && (state.error.back() == '\n' || state.error.back() == ' '))
        state.error.pop_back();
    state.errorLine = error->line;
}

// Opens a regular file without blocking on a pipe or a device.
int openRegular(const std::filesystem::path& file)
{
    // O_NONBLOCK keeps open from waiting on a FIFO. It is cleared after the regular-file check so
    // that reads block normally.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), file.string());
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), file.string() + ": не обычный файл");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Retries reads interrupted by a signal. A result of 0 means the end of the file.
ssize_t readSome(int fd, char* buffer, std::size_t size)
{
    while (true) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Closes the file and frees the parser on every path.
struct Resources {
    int fd = -1;
    xmlParserCtxtPtr parser = nullptr;
    ~Resources()
    {
        // The document is freed before the context that points to it.
        if (parser) {
            xmlFreeDoc(parser->myDoc);
            xmlFreeParserCtxt(parser);
        }
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

XmlReadOutcome LibXmlElementReader::read(const std::filesystem::path& file, const std::string& element,
                                         const std::function<bool(const std::string& text)>& found,
                                         const std::function<bool(std::int64_t bytesRead)>& progress)
{
    Resources resources;
    resources.fd = openRegular(file);

    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = startElement;
    sax.endElementNs = endElement;
    sax.characters = characters;
    sax.cdataBlock = characters;
    sax.serror = keepFirstError;

    ScanState state;
    state.element = &element;
    state.found = &found;
    // No initial bytes are pushed; the file name is given for libxml2's messages.
    resources.parser = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, file.c_str());
    if (!resources.parser)
        throw std::system_error(std::make_error_code(std::errc::not_enough_memory), file.string());
    state.parser = resources.parser;
    // _private must point at the state before the first chunk, since every callback reaches it
    // through stateOf.
    resources.parser->_private = &state;
    // Forbids network access and turns off libxml2's own printing of errors and warnings.
    xmlCtxtUseOptions(resources.parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);

    XmlReadOutcome outcome;
    std::vector<char> buffer(ChunkSize);
    std::int64_t bytesRead = 0;
    bool failed = false;
    while (!state.stopped && !failed) {
        const ssize_t got = readSome(resources.fd, buffer.data(), buffer.size());
        if (got < 0)
            throw std::system_error(errno, std::generic_category(), file.string());
        bytesRead += got;
        // The last call, with got == 0, passes terminate, so libxml2 checks that the document is
        // complete. A nonzero return ends the loop.
        failed = xmlParseChunk(resources.parser, buffer.data(), static_cast<int>(got), got == 0) != 0;
        // progress sees the running byte count after each chunk. Returning false stops the scan
        // just as found can.
        if (progress && !state.stopped && !progress(bytesRead)) {
            state.stopped = true;
            break;
        }
        if (got == 0)
            break;
    }
    // A stop takes precedence over any error seen before it.
    if (state.stopped) {
        outcome.complete = false;
        outcome.stopped = true;
    } else if (failed || !resources.parser->wellFormed || !state.error.empty()) {
        outcome.complete = false;
        // Any of the three marks the file as faulty. When no message was kept, the text "XML
        // error" is used.
        outcome.error = state.error.empty() ? "XML error" : state.error;
        outcome.line = state.errorLine;
    }
    return outcome;
}

}  // namespace zt
