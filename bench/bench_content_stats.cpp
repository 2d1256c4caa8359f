// The missing-products test of content statistics: one folder listing read into a set
// against one existence test per product (what a plain loop over the catalogue does), on
// the same folder, alternating runs.
// Usage: bench_content [products, default 30000] [runs, default 9] [parent folder, default the
// temporary folder; give a network mount to see the round trips it saves]
// Nine of ten products are present. Prints each run and the median ratio per-file / listing.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "content/core/FolderListing.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> productNames(int products)
{
    std::vector<std::string> names;
    for (int i = 0; i < products; ++i)
        names.push_back(std::to_string(100000 + i) + ".zip");
    return names;
}

void fillFolder(const std::filesystem::path& folder, const std::vector<std::string>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i % 10 == 9)
            continue;
        const int file = ::open((folder / names[i]).c_str(), O_CREAT | O_WRONLY, 0644);
        if (file >= 0)
            ::close(file);
    }
}

double timePerFile(const std::filesystem::path& folder, const std::vector<std::string>& names, std::size_t& missing)
{
    const auto start = Clock::now();
    missing = 0;
    for (const auto& name : names)
        if (!std::filesystem::exists(folder / name))
            ++missing;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double timeListing(const std::filesystem::path& folder, const std::vector<std::string>& names, std::size_t& missing)
{
    const auto start = Clock::now();
    const zt::FolderListing listing = zt::FolderListing::read(folder);
    missing = 0;
    for (const auto& name : names)
        if (!listing.contains(name))
            ++missing;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using zt::bench::median;

}  // namespace

int main(int argc, char** argv)
{
    const int products = argc > 1 ? std::stoi(argv[1]) : 30000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 9;
    if (argc > 3)
        setenv("TMPDIR", argv[3], 1);
    zt::bench::TemporaryFolder folder("bench_content");
    const auto names = productNames(products);
    fillFolder(folder.path(), names);

    std::vector<double> perFile, listing, ratios;
    for (int run = 0; run < runs; ++run) {
        std::size_t missingPerFile = 0, missingListing = 0;
        const double a = timePerFile(folder.path(), names, missingPerFile);
        const double b = timeListing(folder.path(), names, missingListing);
        if (missingPerFile != missingListing) {
            std::fprintf(stderr, "the two tests disagree: %zu and %zu missing\n", missingPerFile, missingListing);
            return 1;
        }
        perFile.push_back(a);
        listing.push_back(b);
        ratios.push_back(a / b);
        std::printf("run %d: per-file %.1f ms, listing %.1f ms, %zu missing\n", run + 1, a * 1000, b * 1000,
                    missingListing);
    }
    std::printf("%d products in %s\n", products, folder.path().c_str());
    std::printf("median per-file %.1f ms, median listing %.1f ms, median ratio per-file / listing %.2f\n",
                median(perFile) * 1000, median(listing) * 1000, median(ratios));
    std::printf("ratio: %.3f\n", median(listing) / median(perFile));  // the module's listing against per-file tests
    return 0;
}
