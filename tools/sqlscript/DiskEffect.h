#pragma once
// What a scripted BACKUP or RESTORE VERIFYONLY does to the server's disk, so that tests and
// the demo see backup files appear in real folders. The file is the one the statement names
// in DISK = N'...'; its server path is turned into a folder of this computer by a DiskMap.

#include <cstdint>

namespace zt::sqlscript {

struct DiskEffect {
    enum class Kind {
        // Appends one backup set of `bytes` bytes to the file, creating it when missing
        // (BACKUP ... WITH NOINIT adds to an existing file).
        Backup,
        // Succeeds when the file exists and holds at least one byte; else the server's
        // "cannot open backup device" error.
        Verify,
    };
    Kind kind = Kind::Backup;
    std::int64_t bytes = 0;
};

}  // namespace zt::sqlscript
