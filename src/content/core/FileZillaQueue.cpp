/*
 * Builds FileZilla's queue XML as text, one CR LF line at a time. It holds a single server entry
 * and one File entry per file. Host, user, password and file paths are escaped, while the other
 * values are fixed literals.
 */
#include "content/core/FileZillaQueue.h"

#include "content/core/AdlSearchFile.h"

namespace zt {

std::string FileZillaQueue::compose(const FileZillaServer& server, const std::string& downloadFolder,
                                    const std::vector<std::string>& files)
{
    // Escaping is applied to every value that comes from the caller.
    const auto x = AdlSearchFile::escape;
    std::string text;
    const auto line = [&text](const std::string& content) { text += content + "\r\n"; };
    line("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>");
    line("<FileZilla3>");
    line("    <Queue>");
    line("        <Server>");
    line("            <Host>" + x(server.host) + "</Host>");
    line("            <Port>21</Port>");
    line("            <Protocol>0</Protocol>");
    line("            <Type>0</Type>");
    line("            <User>" + x(server.user) + "</User>");
    line("            <Pass>" + x(server.password) + "</Pass>");
    line("            <Logontype>1</Logontype>");
    line("            <TimezoneOffset>0</TimezoneOffset>");
    line("            <PasvMode>MODE_DEFAULT</PasvMode>");
    line("            <MaximumMultipleConnections>0</MaximumMultipleConnections>");
    line("            <EncodingType>Auto</EncodingType>");
    line("            <BypassProxy>0</BypassProxy>");
    line("            <Name>ZarvelIK</Name>");
    // Example: downloadFolder "/home/u/in/" and file "123.zip" give LocalFile "/home/u/in/123.zip"
    // and RemoteFile "123.zip". An empty list gives a server with no File entries.
    for (const std::string& file : files) {
        line("  <File>");
        line("   <LocalFile>" + x(downloadFolder + file) + "</LocalFile>");
        line("   <RemoteFile>" + x(file) + "</RemoteFile>");
        line("   <RemotePath>1 0 7 forsend</RemotePath>");
        line("   <Download>1</Download>");
        line("   <Size></Size>");
        line("   <DataType>1</DataType>");
        line("   </File> ");
    }
    line("        </Server>");
    line("    </Queue>");
    line("</FileZilla3>");
    return text;
}

}  // namespace zt
