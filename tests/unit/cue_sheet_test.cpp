#include "disc/cue_sheet.h"

#include <gtest/gtest.h>

#include <tuple>

#include "disc/iso_volume.h"

namespace zolvan {
namespace {

// What a track of a sheet should read as: number, mode, file, INDEX 01,
// INDEX 00 (-1 for none), PREGAP, and whether its file is decoded audio.
struct ExpectedTrack {
    int number;
    TrackMode mode;
    const char* file;
    std::uint64_t start;
    long long index0;
    std::uint64_t pregap;
    bool decoded = false;
};

struct GoodSheet {
    const char* what;
    const char* text;
    std::vector<std::string> files;
    std::vector<ExpectedTrack> tracks;
    std::vector<std::string> decodedFiles = {};
};

TEST(ParseCueSheet, SheetsTheEmulatorReads) {
    const GoodSheet sheets[] = {
        {"the rig's data track and audio track",
         "FILE \"ZOLVAN.BIN\" BINARY\n"
         "  TRACK 01 MODE1/2352\n"
         "    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n"
         "    PREGAP 00:02:00\n"
         "    INDEX 01 12:34:56\n",
         {"ZOLVAN.BIN"},
         {{1, TrackMode::kMode1_2352, "ZOLVAN.BIN", 0, -1, 0},
          {2, TrackMode::kAudio, "ZOLVAN.BIN", (12 * 60 + 34) * 75 + 56, -1, 150}}},
        {"one file a track, CR LF, lower case, comments and other words passed over",
         "REM GENRE Game\r\ncatalog 0000000000000\r\nPERFORMER \"Someone\"\r\nTITLE \"Zolvan\"\r\n"
         "file \"Zolvan Zazo (Track 1).bin\" binary\r\n"
         "  track 1 mode2/2352\r\n  flags DCP\r\n  index 01 00:00:00\r\n  POSTGAP 00:02:00\r\n"
         "FILE track2.bin BINARY\r\n"
         "  TRACK 02 AUDIO\r\n  ISRC X\r\n  SONGWRITER Y\r\n  INDEX 00 00:00:00\r\n  INDEX 01 00:02:00\r\n"
         "  INDEX 02 00:03:00\r\n"
         "CDTEXTFILE x.cdt\r\n\r\n   \r\n",
         {"Zolvan Zazo (Track 1).bin", "track2.bin"},
         {{1, TrackMode::kMode2_2352, "Zolvan Zazo (Track 1).bin", 0, -1, 0},
          {2, TrackMode::kAudio, "track2.bin", 150, 0, 0}}},
        {"cooked sectors, no final newline, tabs",
         "FILE\tcd.iso\tBINARY\nTRACK\t01\tMODE1/2048\nINDEX 01 00:00:00",
         {"cd.iso"},
         {{1, TrackMode::kMode1_2048, "cd.iso", 0, -1, 0}}},
        {"a FILE that no TRACK uses", "FILE a.bin BINARY\nFILE b.bin BINARY\nTRACK 01 MODE2/2336\n",
         {"a.bin", "b.bin"},
         {{1, TrackMode::kMode2_2336, "b.bin", 0, -1, 0}}},
        {"an ISO and music the emulator decodes, its type words in any letter case",
         "FILE \"ZOLVAN.ISO\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
         "FILE \"Track 02.ogg\" OGG\n  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:00:00\n"
         "FILE track03.mp3 mp3\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n"
         "FILE track04.flac Flac\n  TRACK 04 AUDIO\n    INDEX 01 00:00:00\n"
         "FILE track05.wav WAVE\n  TRACK 05 AUDIO\n    INDEX 01 00:00:00\n"
         "FILE track06.wav WAV\n  TRACK 06 AUDIO\n    INDEX 01 00:00:00\n"
         "FILE track07.aif AIFF\n  TRACK 07 AUDIO\n    INDEX 01 00:00:00\n"
         "FILE track08.opus opus\n  TRACK 08 AUDIO\n    INDEX 01 00:00:00\n",
         {"ZOLVAN.ISO", "Track 02.ogg", "track03.mp3", "track04.flac", "track05.wav", "track06.wav", "track07.aif",
          "track08.opus"},
         {{1, TrackMode::kMode1_2048, "ZOLVAN.ISO", 0, -1, 0},
          {2, TrackMode::kAudio, "Track 02.ogg", 0, -1, 150, true},
          {3, TrackMode::kAudio, "track03.mp3", 0, -1, 0, true},
          {4, TrackMode::kAudio, "track04.flac", 0, -1, 0, true},
          {5, TrackMode::kAudio, "track05.wav", 0, -1, 0, true},
          {6, TrackMode::kAudio, "track06.wav", 0, -1, 0, true},
          {7, TrackMode::kAudio, "track07.aif", 0, -1, 0, true},
          {8, TrackMode::kAudio, "track08.opus", 0, -1, 0, true}},
         {"Track 02.ogg", "track03.mp3", "track04.flac", "track05.wav", "track06.wav", "track07.aif", "track08.opus"}},
        {"a decoded FILE that no TRACK uses", "FILE a.ogg OGG\nFILE b.gog BINARY\nTRACK 01 MODE1/2048\n",
         {"a.ogg", "b.gog"},
         {{1, TrackMode::kMode1_2048, "b.gog", 0, -1, 0}},
         {"a.ogg"}},
    };
    for (const GoodSheet& sheet : sheets) {
        SCOPED_TRACE(sheet.what);
        DiscResult<CueSheet> parsed = ParseCueSheet(sheet.text);
        ASSERT_TRUE(parsed) << DiscFaultName(parsed.fault());
        EXPECT_EQ(parsed->files, sheet.files);
        EXPECT_EQ(parsed->decodedFiles, sheet.decodedFiles);
        ASSERT_EQ(parsed->tracks.size(), sheet.tracks.size());
        for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
            const CueTrack& got = parsed->tracks[i];
            const ExpectedTrack& want = sheet.tracks[i];
            SCOPED_TRACE(want.number);
            EXPECT_EQ(got.number, want.number);
            EXPECT_EQ(got.mode, want.mode);
            EXPECT_EQ(got.file, want.file);
            EXPECT_EQ(got.startSector, want.start);
            EXPECT_EQ(got.index0.has_value(), want.index0 >= 0);
            if (got.index0 && want.index0 >= 0) {
                EXPECT_EQ(*got.index0, static_cast<std::uint64_t>(want.index0));
            }
            EXPECT_EQ(got.pregapSectors, want.pregap);
            EXPECT_EQ(got.decoded, want.decoded);
        }
    }
}

TEST(ParseCueSheet, SheetsTheEmulatorRefuses) {
    const std::string longLine = "REM " + std::string(600, 'x') + "\n";
    const std::string data = "FILE d.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
    const std::pair<const char*, std::string> sheets[] = {
        {"empty", ""},
        {"comments only", "REM nothing\n"},
        {"a byte-order mark", "\xEF\xBB\xBF" + data},
        {"an unknown command", data + "DATAFILE x\n"},
        {"a TRACK before any FILE", "TRACK 01 MODE1/2352\nFILE d.bin BINARY\n"},
        {"a FILE with no TRACK after it", data + "FILE e.bin BINARY\n"},
        {"a first track numbered 2", "FILE d.bin BINARY\nTRACK 02 MODE1/2352\n"},
        {"a track number skipped", data + "TRACK 03 AUDIO\n"},
        {"a track number that is no number", "FILE d.bin BINARY\nTRACK one MODE1/2352\n"},
        {"an unknown track type", "FILE d.bin BINARY\nTRACK 01 MODE1/2336\n"},
        // The emulator matches a decoder by the first extension it lists
        // alone, and its sound library lists none for Speex, MIDI, VOC or AU.
        {"a decoder's second extension", data + "FILE t.fla FLA\nTRACK 02 AUDIO\n"},
        {"Ogg's second extension", data + "FILE t.oga OGA\nTRACK 02 AUDIO\n"},
        {"a decoder not built in", data + "FILE t.spx SPX\nTRACK 02 AUDIO\n"},
        {"a VOC file", data + "FILE t.voc VOC\nTRACK 02 AUDIO\n"},
        {"MIDI", data + "FILE t.mid MIDI\nTRACK 02 AUDIO\n"},
        {"a FILE without type", "FILE d.bin\nTRACK 01 MODE1/2352\n"},
        {"an unclosed quote", "FILE \"d.bin BINARY\nTRACK 01 MODE1/2352\n"},
        {"an empty file name", "FILE \"\" BINARY\nTRACK 01 MODE1/2352\n"},
        {"a time of two parts", data + "TRACK 02 AUDIO\nINDEX 01 00:02\n"},
        {"a time of words", data + "TRACK 02 AUDIO\nINDEX 01 aa:bb:cc\n"},
        {"a time of endless digits", data + "TRACK 02 AUDIO\nINDEX 01 99999999999999999999:00:00\n"},
        {"a PREGAP without time", data + "TRACK 02 AUDIO\nPREGAP\n"},
        {"an INDEX 00 after INDEX 01", data + "TRACK 02 AUDIO\nINDEX 00 00:05:00\nINDEX 01 00:04:00\n"},
        {"tracks of one file going backwards",
         "FILE d.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:05:00\nTRACK 02 AUDIO\nINDEX 01 00:04:00\n"},
        {"a line longer than the emulator's buffer", longLine + data},
        {"a zero byte", data + std::string(1, '\0')},
        {"binary bytes", std::string("\x7F" "ELF\x02\x01\x01\x03\xFF\xFE", 10) + "\n" + data},
    };
    for (const auto& [what, text] : sheets) {
        SCOPED_TRACE(what);
        DiscResult<CueSheet> parsed = ParseCueSheet(text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.fault(), DiscFault::kCueGarbage);
    }
}

// The sheet the launcher has DOSBox mount where the player's names its files
// in another letter case than the folder holds them.
TEST(CueSheetNaming, NamesTheFilesGivenAndKeepsWhatTheEmulatorReads) {
    const std::map<std::string, std::string> renamed = {{"ZOLVAN.BIN", "zolvan.bin"},
                                                        {"ZOLVAN 02.OGG", "zolvan 02.ogg"},
                                                        {"TRACK3.BIN", "Track3.bin"}};
    const struct {
        const char* what;
        const char* sheet;
        const char* written;
    } rows[] = {
        {"quoted names, CR LF",
         "FILE \"ZOLVAN.BIN\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
         "FILE \"ZOLVAN 02.OGG\" OGG\r\n  TRACK 02 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:00:00\r\n",
         "FILE \"zolvan.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
         "FILE \"zolvan 02.ogg\" OGG\r\n  TRACK 02 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:00:00\r\n"},
        {"a bare name stays bare, a line's end as it was, a last line ended",
         "file\tTRACK3.BIN\tbinary\nTRACK 01 MODE1/2048\r\nINDEX 01 00:00:00",
         "file\tTrack3.bin\tbinary\nTRACK 01 MODE1/2048\r\nINDEX 01 00:00:00\n"},
        {"a name the map does not hold, and one quoted right up to its type",
         "FILE \"other.bin\" BINARY\nTRACK 01 MODE1/2352\nFILE \"ZOLVAN 02.OGG\"OGG\nTRACK 02 AUDIO\n",
         "FILE \"other.bin\" BINARY\nTRACK 01 MODE1/2352\nFILE \"zolvan 02.ogg\"OGG\nTRACK 02 AUDIO\n"},
        {"the lines the emulator passes over left out, CATALOG kept",
         "REM GENRE Game\r\nCATALOG 0000000000000\r\nPERFORMER \"Someone \xE9\"\r\nTITLE \"Zolvan\"\r\n"
         "FILE ZOLVAN.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n  FLAGS DCP\r\n  INDEX 01 00:00:00\r\n"
         "  POSTGAP 00:02:00\r\n  ISRC X\r\n  SONGWRITER Y\r\nCDTEXTFILE x.cdt\r\n\r\n   \r\n",
         "CATALOG 0000000000000\r\nFILE zolvan.bin BINARY\r\n  TRACK 01 MODE1/2352\r\n  INDEX 01 00:00:00\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string written = CueSheetNaming(row.sheet, renamed);
        EXPECT_EQ(written, row.written);
        // Read as the player's sheet is, but for the names.
        DiscResult<CueSheet> before = ParseCueSheet(row.sheet);
        DiscResult<CueSheet> after = ParseCueSheet(written);
        ASSERT_TRUE(before);
        ASSERT_TRUE(after);
        ASSERT_EQ(after->tracks.size(), before->tracks.size());
        for (std::size_t i = 0; i < before->tracks.size(); ++i) {
            const CueTrack& was = before->tracks[i];
            const CueTrack& is = after->tracks[i];
            const auto name = renamed.find(was.file);
            EXPECT_EQ(is.file, name == renamed.end() ? was.file : name->second);
            EXPECT_EQ(std::tie(is.number, is.mode, is.decoded, is.startSector, is.index0, is.pregapSectors),
                      std::tie(was.number, was.mode, was.decoded, was.startSector, was.index0, was.pregapSectors));
        }
    }
}

TEST(LayoutOf, FirstTrackOfEachKind) {
    struct Row {
        const char* sheet;
        std::optional<SectorLayout> layout;
        DiscFault fault;
    };
    const Row rows[] = {
        {"FILE d BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", SectorLayout{2048, 0, 0}, {}},
        {"FILE d BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", SectorLayout{2352, 16, 0}, {}},
        {"FILE d BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n", SectorLayout{2352, 24, 0}, {}},
        {"FILE d BINARY\nTRACK 01 MODE2/2336\nINDEX 01 00:00:00\n", SectorLayout{2336, 24, 0}, {}},
        {"FILE d BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", std::nullopt, DiscFault::kNoDataTrack},
        // Decoded audio holds no sectors to read as they lie.
        {"FILE d.wav WAVE\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", std::nullopt, DiscFault::kNoDataTrack},
        // The emulator numbers the track from 150 here: sector 16 is not on it.
        {"FILE d BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:02:00\n", std::nullopt, DiscFault::kNoDataTrack},
        {"FILE d BINARY\nTRACK 01 MODE1/2352\nPREGAP 00:02:00\nINDEX 01 00:00:00\n", std::nullopt,
         DiscFault::kNoDataTrack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sheet);
        DiscResult<CueSheet> sheet = ParseCueSheet(row.sheet);
        ASSERT_TRUE(sheet);
        DiscResult<SectorLayout> layout = LayoutOf(sheet->tracks.front());
        ASSERT_EQ(layout.ok(), row.layout.has_value());
        if (row.layout) {
            EXPECT_EQ(layout->sectorBytes, row.layout->sectorBytes);
            EXPECT_EQ(layout->dataOffset, row.layout->dataOffset);
            EXPECT_EQ(layout->firstSectorOffset, row.layout->firstSectorOffset);
        } else {
            EXPECT_EQ(layout.fault(), row.fault);
        }
    }
}

}  // namespace
}  // namespace zolvan
