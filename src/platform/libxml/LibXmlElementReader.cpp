#include "platform/libxml/LibXmlElementReader.h"

#include <libxml/xmlreader.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zt {
namespace {

// The open file and the byte count the progress reports.
struct Source {
    int fd = -1;
    std::int64_t bytesRead = 0;
};

int readBlock(void* context, char* buffer, int length)
{
    auto* source = static_cast<Source*>(context);
    while (true) {
        const ssize_t got = ::read(source->fd, buffer, static_cast<std::size_t>(length));
        if (got >= 0) {
            source->bytesRead += got;
            return static_cast<int>(got);
        }
        if (errno != EINTR)
            return -1;
    }
}

int closeNothing(void*) { return 0; }

// The first error the parser reports, with its line.
struct FirstError {
    std::string message;
    int line = 0;
};

void keepFirstError(void* context, xmlErrorPtr error)
{
    auto* first = static_cast<FirstError*>(context);
    if (!error || !first->message.empty() || error->level < XML_ERR_ERROR)
        return;
    first->message = error->message ? error->message : "XML error";
    while (!first->message.empty() && (first->message.back() == '\n' || first->message.back() == ' '))
        first->message.pop_back();
    first->line = error->line;
}

// Opens a regular file without blocking on a pipe or a device.
int openRegular(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), file.string());
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                file.string() + ": не обычный файл");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string text(const xmlChar* value) { return value ? reinterpret_cast<const char*>(value) : std::string(); }

}  // namespace

XmlReadOutcome LibXmlElementReader::read(const std::filesystem::path& file, const std::string& element,
                                         const std::function<bool(const std::string& text)>& found,
                                         const std::function<bool(std::int64_t bytesRead)>& progress)
{
    Source source{openRegular(file), 0};
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    xmlTextReaderPtr reader =
        xmlReaderForIO(readBlock, closeNothing, &source, file.c_str(), nullptr, options);
    if (!reader) {
        ::close(source.fd);
        throw std::system_error(std::make_error_code(std::errc::not_enough_memory), file.string());
    }
    FirstError firstError;
    xmlTextReaderSetStructuredErrorHandler(reader, keepFirstError, &firstError);

    XmlReadOutcome outcome;
    int depth = -1;  // depth of the element being collected, -1 when outside one
    std::string collected;
    std::int64_t reported = -1;
    int status = 0;
    while ((status = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        if (depth < 0) {
            if (type == XML_READER_TYPE_ELEMENT && text(xmlTextReaderConstLocalName(reader)) == element) {
                if (xmlTextReaderIsEmptyElement(reader)) {
                    if (!found({})) {
                        outcome.stopped = true;
                        break;
                    }
                } else {
                    depth = xmlTextReaderDepth(reader);
                    collected.clear();
                }
            }
        } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
                   type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            collected += text(xmlTextReaderConstValue(reader));
        } else if (type == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == depth) {
            depth = -1;
            if (!found(collected)) {
                outcome.stopped = true;
                break;
            }
        }
        if (progress && source.bytesRead != reported) {
            reported = source.bytesRead;
            if (!progress(reported)) {
                outcome.stopped = true;
                break;
            }
        }
    }
    if (status < 0 || (!outcome.stopped && !firstError.message.empty())) {
        outcome.complete = false;
        outcome.error = firstError.message.empty() ? "XML error" : firstError.message;
        outcome.line = firstError.line;
    } else if (outcome.stopped) {
        outcome.complete = false;
    }
    if (progress && !outcome.stopped)
        progress(source.bytesRead);
    xmlFreeTextReader(reader);
    ::close(source.fd);
    return outcome;
}

}  // namespace zt
