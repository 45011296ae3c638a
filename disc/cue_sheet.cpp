#include "disc/cue_sheet.h"

#include <cctype>

namespace zolvan {
namespace {

// The emulator reads a sheet line by line into a 512-byte buffer and refuses
// a longer line, which is how it tells a binary file from a sheet.
constexpr std::size_t kMaxLineChars = 511;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words of one line, read as the emulator's stream extraction reads them.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) {}

    std::string_view Next() {
        SkipSpace();
        std::size_t end = 0;
        while (end < rest_.size() && !IsSpace(rest_[end])) ++end;
        std::string_view word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return word;
    }

    std::string Keyword() {
        std::string word(Next());
        for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return word;
    }

    // How far into `line`, whose words these are, the next word begins.
    std::size_t NextWordAt(std::string_view line) {
        SkipSpace();
        return ReadUpTo(line);
    }

    // How much of `line`, whose words these are, has been read.
    std::size_t ReadUpTo(std::string_view line) const { return line.size() - rest_.size(); }

    // A file name: between double quotes, spaces included, or one word.
    std::optional<std::string> FileName() {
        SkipSpace();
        if (!rest_.empty() && rest_.front() == '"') {
            std::size_t close = rest_.find('"', 1);
            if (close == std::string_view::npos) return std::nullopt;
            std::string name(rest_.substr(1, close - 1));
            rest_.remove_prefix(close + 1);
            return name;
        }
        return std::string(Next());
    }

private:
    void SkipSpace() {
        while (!rest_.empty() && IsSpace(rest_.front())) rest_.remove_prefix(1);
    }

    std::string_view rest_;
};

// A whole number of at most `digits` decimal digits.
std::optional<std::uint64_t> Number(std::string_view word, std::size_t digits) {
    if (word.empty() || word.size() > digits) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// "mm:ss:ff" in frames.
std::optional<std::uint64_t> Time(std::string_view word) {
    std::uint64_t parts[3];
    for (int i = 0; i < 3; ++i) {
        std::size_t colon = i < 2 ? word.find(':') : word.size();
        if (colon == std::string_view::npos) return std::nullopt;
        std::optional<std::uint64_t> part = Number(word.substr(0, colon), 6);
        if (!part) return std::nullopt;
        parts[i] = *part;
        word.remove_prefix(i < 2 ? colon + 1 : colon);
    }
    return (parts[0] * 60 + parts[1]) * kFramesPerSecond + parts[2];
}

std::optional<TrackMode> ModeNamed(const std::string& word) {
    if (word == "MODE1/2048") return TrackMode::kMode1_2048;
    if (word == "MODE1/2352") return TrackMode::kMode1_2352;
    if (word == "MODE2/2336") return TrackMode::kMode2_2336;
    if (word == "MODE2/2352") return TrackMode::kMode2_2352;
    if (word == "AUDIO") return TrackMode::kAudio;
    return std::nullopt;
}

bool IsDecoded(const std::string& type) {
    for (std::string_view decoded : kDecodedFileTypes) {
        if (type == decoded) return true;
    }
    return false;
}

bool IsPassedOver(const std::string& command) {
    for (const char* ignored : {"", "CATALOG", "CDTEXTFILE", "FLAGS", "ISRC", "PERFORMER",
                                "POSTGAP", "REM", "SONGWRITER", "TITLE"}) {
        if (command == ignored) return true;
    }
    return false;
}

// The checks the emulator makes as it adds each track.
bool Follows(const CueTrack& track, const CueSheet& sheet) {
    if (track.index0 && *track.index0 > 0 && *track.index0 > track.startSector) return false;
    if (sheet.tracks.empty()) return track.number == 1;
    const CueTrack& previous = sheet.tracks.back();
    if (track.number != previous.number + 1) return false;
    // In one file the tracks follow each other; the emulator would give the
    // earlier one a negative length.
    return track.file != previous.file || track.startSector >= previous.startSector;
}

// Takes the next line off `text`.
std::string_view NextLine(std::string_view& text) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

}  // namespace

std::vector<std::string> CueFileNames(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        Words words(NextLine(text));
        if (words.Keyword() != "FILE") continue;
        std::optional<std::string> name = words.FileName();
        if (name && !name->empty()) names.push_back(*name);
    }
    return names;
}

std::string CueSheetNaming(std::string_view text, const std::map<std::string, std::string>& renamed) {
    std::string sheet;
    while (!text.empty()) {
        // A CR stays with its line, which the emulator reads as white space.
        std::string_view line = NextLine(text);
        Words words(line);
        const std::string command = words.Keyword();
        if (command != "CATALOG" && IsPassedOver(command)) continue;
        if (command == "FILE") {
            const std::size_t from = words.NextWordAt(line);
            const std::optional<std::string> name = words.FileName();
            const std::size_t to = words.ReadUpTo(line);
            const auto found = name ? renamed.find(*name) : renamed.end();
            if (found != renamed.end()) {
                const std::string quote = line[from] == '"' ? "\"" : "";
                sheet += std::string(line.substr(0, from)) + quote + found->second + quote +
                         std::string(line.substr(to)) + "\n";
                continue;
            }
        }
        sheet += std::string(line) + "\n";
    }
    return sheet;
}

DiscResult<CueSheet> ParseCueSheet(std::string_view text) {
    if (text.size() > kMaxCueSheetBytes || text.find('\0') != std::string_view::npos) {
        return DiscFault::kCueGarbage;
    }
    CueSheet sheet;
    bool fileDecoded = false;  // of the last FILE
    std::optional<CueTrack> track;  // the track being read, added at the next TRACK or FILE
    bool fileAwaitsTrack = false;
    auto addTrack = [&]() {
        if (!track) return true;
        if (!Follows(*track, sheet)) return false;
        sheet.tracks.push_back(*track);
        track.reset();
        return true;
    };

    while (!text.empty()) {
        std::string_view line = NextLine(text);
        if (line.size() > kMaxLineChars) return DiscFault::kCueGarbage;

        Words words(line);
        std::string command = words.Keyword();
        if (command == "FILE") {
            if (!addTrack()) return DiscFault::kCueGarbage;
            std::optional<std::string> name = words.FileName();
            const std::string type = words.Keyword();
            if (!name || name->empty() || (type != "BINARY" && !IsDecoded(type))) return DiscFault::kCueGarbage;
            sheet.files.push_back(*name);
            fileDecoded = type != "BINARY";
            if (fileDecoded) sheet.decodedFiles.push_back(*name);
            fileAwaitsTrack = true;
        } else if (command == "TRACK") {
            if (!addTrack() || sheet.files.empty()) return DiscFault::kCueGarbage;
            std::optional<std::uint64_t> number = Number(words.Next(), 2);
            std::optional<TrackMode> mode = ModeNamed(words.Keyword());
            if (!number || !mode) return DiscFault::kCueGarbage;
            track = CueTrack{static_cast<int>(*number), *mode, sheet.files.back(), fileDecoded, 0, std::nullopt, 0};
            fileAwaitsTrack = false;
        } else if (command == "INDEX") {
            std::optional<std::uint64_t> index = Number(words.Next(), 2);
            std::optional<std::uint64_t> frame = Time(words.Next());
            if (!index || !frame) return DiscFault::kCueGarbage;
            if (track && *index == 1) track->startSector = *frame;
            if (track && *index == 0) track->index0 = *frame;
        } else if (command == "PREGAP") {
            std::optional<std::uint64_t> frames = Time(words.Next());
            if (!frames) return DiscFault::kCueGarbage;
            if (track) track->pregapSectors = *frames;
        } else if (!IsPassedOver(command)) {
            return DiscFault::kCueGarbage;
        }
    }
    // A FILE with no TRACK after it, or no track at all, is refused too.
    if (fileAwaitsTrack || !addTrack() || sheet.tracks.empty()) return DiscFault::kCueGarbage;
    return sheet;
}

}  // namespace zolvan
