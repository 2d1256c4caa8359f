// Writing text into Windows-1251 when the text is full of letters the code page lacks
// (a pasted Latvian or Chinese list, typographic spaces), which each become "?" or an HTML
// character reference: the cost must grow with the text, not with the number of such
// letters. Reference in the same run: the same length of Cyrillic text, which converts
// letter for letter. Alternating runs; prints each run and the medians.
// Usage: bench_codec [megabytes, default 1] [runs, default 5]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/TextCodec.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string repeated(const std::string& unit, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes)
        text += unit;
    return text;
}

double seconds(const std::string& text, bool references)
{
    const auto start = Clock::now();
    const std::string out = references ? zt::TextCodec::utf8ToCp1251(text, [](char32_t point) {
        return "&#" + std::to_string(static_cast<unsigned long>(point)) + ";";
    })
                                       : zt::TextCodec::utf8ToCp1251(text);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (out.empty())
        std::abort();
    return elapsed;
}

using zt::bench::median;

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 1;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    const std::string foreign = repeated("Łódź 中文 ", megabytes << 20);
    const std::string cyrillic = repeated("Иванов Пётр ", megabytes << 20);
    std::vector<double> ours, reference;
    for (int run = 0; run < runs; ++run) {
        reference.push_back(seconds(cyrillic, false));
        ours.push_back(std::max(seconds(foreign, false), seconds(foreign, true)));
        std::printf("run %d: lacking letters %.3f s, Cyrillic %.3f s\n", run + 1, ours.back(), reference.back());
    }
    const double ratio = median(ours) / median(reference);
    std::printf("median: lacking letters %.3f s, Cyrillic %.3f s (%zu MiB each)\n", median(ours), median(reference),
                megabytes);
    std::printf("ratio: %.2f\n", ratio);
    return 0;
}
