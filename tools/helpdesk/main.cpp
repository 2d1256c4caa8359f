// zt-demo-helpdesk: the demo branch's help-desk site on 127.0.0.1. Serves the given files
// under the given request targets on a free port, prints "listening on 127.0.0.1:PORT" and
// runs until its standard input closes (scripts/run.sh keeps it open while the program runs).
// Usage: zt-demo-helpdesk --route TARGET FILE [--route TARGET FILE ...]

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "access/LocalHttpServer.h"

namespace {

bool readFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    zt::test::LocalHttpServer server;
    for (int i = 1; i < argc; i += 3) {
        std::string body;
        if (i + 2 >= argc || std::strcmp(argv[i], "--route") != 0 || !readFile(argv[i + 2], body)) {
            std::cerr << "zt-demo-helpdesk: expected --route TARGET FILE with a readable file at '" << argv[i]
                      << "'\n";
            return 2;
        }
        server.route(argv[i + 1], {200, body, -1, {}});
    }
    std::cout << "listening on 127.0.0.1:" << server.port() << std::endl;
    char buffer[256];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
