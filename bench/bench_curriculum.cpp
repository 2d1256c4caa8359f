// The curricula viewer's comparison of 10,000 catalogue products with a content folder
// holding their archives (sizes differing, some off the catalogue, some missing, names in
// both letter cases) against one listing of that folder with the file sizes (what `ls -l`
// reads), alternating runs. Usage: bench_curriculum [products, default 10000] [runs, default 9]
// Prints each run, and last the median ratio comparison / listing as "ratio: <value>".

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "academic/core/CurriculumFilter.h"
#include "platform/Progress.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Every tenth product is missing, every seventh has the catalogue's size off by 1000.
std::vector<zt::CurriculumRow> fill(const fs::path& folder, int products)
{
    std::vector<zt::CurriculumRow> rows;
    for (int i = 0; i < products; ++i) {
        const std::string tpid = std::to_string(100000 + i);
        const int size = i % 512;
        if (i % 10 != 9) {
            const std::string name = tpid + (i % 3 == 0 ? ".ZIP" : ".zip");
            const int file = ::open((folder / name).c_str(), O_CREAT | O_WRONLY, 0644);
            if (file >= 0) {
                (void)::ftruncate(file, size);
                ::close(file);
            }
        }
        const int catalogue = i % 7 == 0 ? size + 1000 : size;
        rows.push_back({"", "", "", "", "", "", "Тест", "1", "", tpid, "4", std::to_string(catalogue)});
    }
    return rows;
}

double listing(const fs::path& folder, std::uintmax_t& bytes)
{
    const auto start = Clock::now();
    bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        bytes += entry.file_size();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using zt::bench::median;

}  // namespace

int main(int argc, char** argv)
{
    const int products = argc > 1 ? std::stoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 9;
    zt::bench::TemporaryFolder folder("bench_curriculum");
    const auto rows = fill(folder.path(), products);
    const zt::CurriculumFilterRequest request{{"1"}, zt::ProductFilter::MissingOrStale, true, folder.path()};

    std::vector<double> comparisons, listings, ratios;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        std::vector<zt::FilteredProduct> found;
        zt::NullProgress progress;
        zt::CurriculumFilter::run(rows, request, progress, found);
        const double comparison = std::chrono::duration<double>(Clock::now() - start).count();
        std::uintmax_t bytes = 0;
        const double reference = listing(folder.path(), bytes);
        comparisons.push_back(comparison);
        listings.push_back(reference);
        ratios.push_back(comparison / reference);
        std::printf("run %d: comparison %.1f ms (%zu listed), listing %.1f ms\n", run + 1, comparison * 1000,
                    found.size(), reference * 1000);
    }
    std::printf("%d products; median comparison %.1f ms, median listing %.1f ms\n", products,
                median(comparisons) * 1000, median(listings) * 1000);
    std::printf("ratio: %.2f\n", median(ratios));
    return 0;
}
