#pragma once
// The local base LocalBase.mdb as a Windows installation of the program leaves it: a Jet 4
// file with the tables of schema version "5.0" (or only those of the distributed "1.0") and
// rows such as a branch has in them: content servers, payment codes, the marks databases,
// the programs, an event log with Cyrillic texts and dates, backup profiles.

#include "JetFile.h"

namespace zt::jetgen {

struct LocalBaseJetOptions {
    bool distributedVersion = false;  // only Info ("1.0"), Servers and PayCodes
    int logRows = 40;                 // rows of LocalLog
    int payCodeRows = 12;
};

JetDatabase localBaseJet(const LocalBaseJetOptions& options = {});

}  // namespace zt::jetgen
