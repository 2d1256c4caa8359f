// zt-make-localbase <script.sql> <LocalBase.mdb>: creates the local database file from a
// script, for example the distributed version 1.0 (demo/localbase-1.0.sql).

#include <exception>
#include <iostream>

#include "localbase/LocalBaseCreator.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: zt-make-localbase <script.sql> <LocalBase.mdb>\n";
        return 2;
    }
    try {
        zt::LocalBaseCreator::createFromScript(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "zt-make-localbase: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
