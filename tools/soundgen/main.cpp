// zt-soundgen <folder>: writes the program's own short sounds for the nine sound events
// (mono, 16 bit, 22050 Hz, each under a second) under the file names of the sound scheme
// the settings window sets up. Soft bell-like tones: a few harmonics under an
// exponentially decaying envelope with a short attack, so nothing clicks or shrieks.
// The output is the same on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 22050;
constexpr double Pi = 3.14159265358979323846;

struct Note {
    double start;     // seconds
    double frequency; // Hz
    double length;    // seconds
    double loudness;  // 0..1
};

struct Sound {
    const char* file;
    double length;  // seconds, under 1
    std::vector<Note> notes;
};

// One bell-like note: the fundamental with two quieter harmonics, 6 ms attack, decay.
double noteSample(const Note& note, double t)
{
    if (t < 0 || t > note.length)
        return 0;
    const double attack = std::min(1.0, t / 0.006);
    const double release = std::min(1.0, (note.length - t) / 0.02);
    const double decay = std::exp(-4.0 * t / note.length);
    const double w = 2 * Pi * note.frequency * t;
    const double tone = std::sin(w) + 0.35 * std::sin(2 * w) * std::exp(-3 * t) + 0.12 * std::sin(3 * w) * std::exp(-6 * t);
    return note.loudness * attack * release * decay * tone / 1.47;
}

std::vector<std::int16_t> render(const Sound& sound)
{
    const auto count = static_cast<std::size_t>(sound.length * SampleRate);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double value = 0;
        for (const auto& note : sound.notes)
            value += noteSample(note, t - note.start);
        value = std::clamp(value, -1.0, 1.0);
        samples[i] = static_cast<std::int16_t>(std::lround(value * 26000));
    }
    return samples;
}

void put16(std::ofstream& out, std::uint16_t v)
{
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A canonical 44-byte-header PCM WAVE file, written under a temporary name and renamed.
void writeWave(const std::filesystem::path& path, const std::vector<std::int16_t>& samples)
{
    const auto temporary = path.parent_path() / (path.filename().string() + ".part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        out.write("RIFF", 4);
        put32(out, 36 + dataBytes);
        out.write("WAVEfmt ", 8);
        put32(out, 16);
        put16(out, 1);  // PCM
        put16(out, 1);  // mono
        put32(out, SampleRate);
        put32(out, SampleRate * 2);
        put16(out, 2);
        put16(out, 16);
        out.write("data", 4);
        put32(out, dataBytes);
        for (auto s : samples)
            put16(out, static_cast<std::uint16_t>(s));
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

// Pitches (Hz).
constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.26, G5 = 783.99, A5 = 880.00;
constexpr double C6 = 1046.50, E6 = 1318.51, G6 = 1567.98;
constexpr double F3 = 174.61, A3 = 220.00, G4 = 392.00, B4 = 493.88;

const std::vector<Sound>& sounds()
{
    static const std::vector<Sound> table{
        // 1 program start: a rising major chord
        {"MAX_Ready.wav", 0.75, {{0.00, C5, 0.70, 0.55}, {0.09, E5, 0.62, 0.50}, {0.18, G5, 0.55, 0.50}}},
        // 2 program end: the same chord falling
        {"MAX_Fquit.wav", 0.75, {{0.00, G5, 0.70, 0.50}, {0.09, E5, 0.62, 0.50}, {0.18, C5, 0.55, 0.55}}},
        // 3 operation finished: a bright fourth upwards
        {"MAX_MissionSuccessful.wav", 0.55, {{0.00, E5, 0.30, 0.55}, {0.12, A5, 0.42, 0.60}}},
        // 4 error: two low notes falling, soft
        {"MAX_MissionFailed.wav", 0.60, {{0.00, A3, 0.32, 0.80}, {0.16, F3, 0.42, 0.85}}},
        // 5 choosing a path: a short light tick
        {"MAX_SelectToSide.wav", 0.15, {{0.00, C6, 0.14, 0.45}}},
        // 6 transfer complete: a quick three-note run
        {"MAX_TransferComplete.wav", 0.60, {{0.00, C6, 0.25, 0.40}, {0.08, E6, 0.25, 0.38}, {0.16, G6, 0.40, 0.36}}},
        // 7 operation begins: one calm mid note
        {"MAX_Begin.wav", 0.35, {{0.00, G4, 0.34, 0.70}}},
        // 8 information dialog: a gentle two-note chime
        {"MAX_Kbuy0.wav", 0.45, {{0.00, B4, 0.40, 0.50}, {0.06, E5, 0.38, 0.45}}},
        // 9 warning dialog: the same note twice
        {"MAX_Ksel0.wav", 0.45, {{0.00, D5, 0.18, 0.55}, {0.20, D5, 0.24, 0.55}}},
    };
    return table;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zt-soundgen <output folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const auto& sound : sounds())
            writeWave(folder / sound.file, render(sound));
    } catch (const std::exception& error) {
        std::cerr << "zt-soundgen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
