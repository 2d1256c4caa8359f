// Import of a TPRequest.xml of 50,000 product elements (with a Cyrillic name beside each
// code) through the program's reader (libxml2's SAX push parser, codes checked and named)
// against `xmllint --stream --noout` reading the same file, alternating runs.
// Usage: bench_tprequest [elements, default 50000] [runs, default 7]
// Prints each run, and last the median ratio import / xmllint as "ratio: <value>".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "content/core/TpRequestFile.h"
#include "platform/Progress.h"
#include "platform/libxml/LibXmlElementReader.h"
#include "platform/process/ChildProcess.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;

void writeFile(const std::filesystem::path& file, int elements)
{
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TPRequest FilialID=\"305\">\n";
    for (int i = 0; i < elements; ++i)
        out << "  <Product><Name>Учебный продукт № " << i << " «Экономика»</Name><TPID>" << 100000 + i
            << "</TPID></Product>\n";
    out << "</TPRequest>\n";
}

using zt::bench::median;

}  // namespace

int main(int argc, char** argv)
{
    const int elements = argc > 1 ? std::stoi(argv[1]) : 50000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 7;
    zt::bench::TemporaryFolder folder("bench_tprequest");
    const auto file = folder.path() / "TPRequest.xml";
    writeFile(file, elements);

    zt::LibXmlElementReader reader;
    std::vector<double> imports, references, ratios;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        zt::NullProgress progress;
        const auto codes = zt::TpRequestFile::read(reader, file, progress);
        const double import = std::chrono::duration<double>(Clock::now() - start).count();
        if (codes.files.size() != static_cast<std::size_t>(elements) || !codes.outcome.complete) {
            std::fprintf(stderr, "the import read %zu codes of %d\n", codes.files.size(), elements);
            return 1;
        }
        start = Clock::now();
        const auto lint = zt::ChildProcess::run({"xmllint", {"--stream", "--noout", file.string()}, "", std::chrono::seconds(60)});
        const double reference = std::chrono::duration<double>(Clock::now() - start).count();
        if (!lint.succeeded()) {
            std::fprintf(stderr, "xmllint failed: %s%s\n", lint.output.c_str(), lint.reason.c_str());
            return 1;
        }
        imports.push_back(import);
        references.push_back(reference);
        ratios.push_back(import / reference);
        std::printf("run %d: import %.1f ms, xmllint --stream %.1f ms\n", run + 1, import * 1000, reference * 1000);
    }
    std::printf("%d elements, %ju bytes; median import %.1f ms, median xmllint %.1f ms\n", elements,
                static_cast<std::uintmax_t>(std::filesystem::file_size(file)), median(imports) * 1000,
                median(references) * 1000);
    std::printf("ratio: %.2f\n", median(ratios));
    return 0;
}
