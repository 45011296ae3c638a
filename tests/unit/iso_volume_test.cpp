/*
 * Tests the ISO 9660 reader on images built in memory. DetectLayout finds the sector size and data
 * offset of an image held in a MemorySource, IsoVolume::Open reads the volume with that layout,
 * Find turns a DOS path into an IsoFile (extent, length, recording date), and Read copies bytes of
 * that file. Images come from test::MakeIso built on an IsoTree and are turned into raw sectors by
 * ToRawSectors. The fault tests damage the bytes of a BuiltIso at the offsets it records in
 * recordAt and extentOf. MemorySource counts its reads and can fail at a chosen offset.
 */
#include "disc/iso_volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/unit/iso_writer.h"

namespace zolvan {
namespace {

using test::Bytes;
using test::BuiltIso;
using test::IsoTree;
using test::MemorySource;

// A few kilobytes that differ at every offset, so that a read from the wrong
// place or a seam between raw sectors shows.
std::string Pattern(std::size_t length, unsigned seed) {
    std::string s(length, '\0');
    // i*31 alone repeats every 256 bytes, so every 2048-byte sector would be the same; the i/251
    // term shifts each stretch of 251 bytes, so byte 2048 gets 8 added against byte 0 and sectors
    // differ.
    for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 31 + seed + i / 251) & 0xFF);
    return s;
}

// The sizes cover an empty file, one of exactly one sector, one ending partway into its third
// sector, and a name with no extension, in folders three deep.
IsoTree GameTree() {
    IsoTree tree;
    tree.files = {
        {"QEB/ZOLQEB.EXE", Pattern(5000, 1)},  // three sectors, the last one partly
        {"QEB/HMIDET.386", "small"},
        {"QEB/EMPTY.DAT", ""},
        {"QEB/README", "no extension"},
        {"QEB/BRIX/ZON_101/SCENE.MAP", Pattern(2048, 2)},  // exactly one sector
        {"QEB/TRAKS/FR/VOICES.DAT", Pattern(9000, 3)},
    };
    return tree;
}

std::string ReadAll(IsoVolume& volume, const IsoFile& file) {
    // EXPECT rather than ASSERT, so a failed read still returns its bytes for the content
    // comparison that follows.
    std::string bytes(file.length, '\0');
    EXPECT_TRUE(volume.Read(file, 0, bytes.data(), bytes.size()));
    return bytes;
}

// Every file of the tree, found by its path and read whole.
void ExpectEveryFile(IsoVolume& volume, const IsoTree& tree) {
    for (const test::IsoTreeFile& file : tree.files) {
        SCOPED_TRACE(file.path);
        // The paths are ASCII and use '/', which Find takes as a separator, so a plain widening
        // copy of each character is enough.
        DiscResult<IsoFile> found = volume.Find(std::wstring(file.path.begin(), file.path.end()));
        ASSERT_TRUE(found) << DiscFaultName(found.fault());
        EXPECT_EQ(found->length, file.content.size());
        EXPECT_EQ(ReadAll(volume, found.value()), file.content);
    }
}

// Opens an image as the launcher does: its layout first, then the volume.
DiscResult<IsoVolume> OpenDetected(MemorySource& source) {
    DiscResult<SectorLayout> layout = DetectLayout(source);
    if (!layout) return layout.fault();
    return IsoVolume::Open(source, layout.value());
}

// What DetectLayout must report for each kind of image: raw images use 2352-byte sectors, with
// their data at 16 for MODE1 and at 24 for MODE2 form 1.
struct SectorKind {
    const char* name;
    bool raw;
    bool mode2;
    std::uint32_t sectorBytes;
    std::uint32_t dataOffset;
};

void PrintTo(const SectorKind& kind, std::ostream* out) { *out << kind.name; }

class EverySectorKind : public ::testing::TestWithParam<SectorKind> {
protected:
    Bytes Image(const IsoTree& tree) {
        Bytes iso = test::MakeIso(tree).bytes;
        return GetParam().raw ? test::ToRawSectors(iso, GetParam().mode2) : iso;
    }
};

TEST_P(EverySectorKind, LayoutIsDetectedAndEveryFileReadsWhole) {
    const IsoTree tree = GameTree();
    MemorySource source(Image(tree));
    DiscResult<SectorLayout> layout = DetectLayout(source);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->sectorBytes, GetParam().sectorBytes);
    EXPECT_EQ(layout->dataOffset, GetParam().dataOffset);

    DiscResult<IsoVolume> volume = IsoVolume::Open(source, layout.value());
    ASSERT_TRUE(volume) << DiscFaultName(volume.fault());
    ExpectEveryFile(volume.value(), tree);
}

// 100 sectors and 17 bytes, so the last sector is mostly empty. The pieces cover a first byte, two
// bytes across the seam at 2048, a span over a seam, almost the whole file, the 17-byte tail, and
// nothing at all.
TEST_P(EverySectorKind, PiecesAcrossSectorSeamsAndReadsPerRun) {
    IsoTree tree;
    const std::string content = Pattern(100 * 2048 + 17, 4);
    tree.files = {{"BIG.DAT", content}};
    MemorySource source(Image(tree));
    DiscResult<IsoVolume> volume = OpenDetected(source);
    ASSERT_TRUE(volume);
    DiscResult<IsoFile> file = volume->Find(L"BIG.DAT");
    ASSERT_TRUE(file);

    struct Piece {
        std::uint64_t offset;
        std::size_t count;
    };
    for (Piece piece : {Piece{0, 1}, Piece{2047, 2}, Piece{2000, 3000}, Piece{5, 100 * 2048 + 12},
                        Piece{100 * 2048, 17}, Piece{4096, 0}}) {
        SCOPED_TRACE(testing::Message() << piece.offset << "+" << piece.count);
        std::string into(piece.count, '\0');
        source.reads = 0;
        ASSERT_TRUE(volume->Read(file.value(), piece.offset, into.data(), piece.count));
        EXPECT_EQ(into, content.substr(piece.offset, piece.count));
        // One read per call for 2048-byte sectors; one per run for raw ones.
        std::size_t sectors = piece.count == 0 ? 0 : (piece.offset % 2048 + piece.count + 2047) / 2048;
        // Raw reads are grouped into runs of kRawRunSectors sectors, rounded up, so a run that is
        // only partly used still costs one read.
        std::size_t runs = (sectors + IsoVolume::kRawRunSectors - 1) / IsoVolume::kRawRunSectors;
        // A plain image reads a nonzero piece in one go; a zero count reads nothing on any kind of
        // image.
        EXPECT_EQ(source.reads, GetParam().raw ? static_cast<int>(runs) : piece.count ? 1 : 0);
    }
    char byte;
    // A read that starts at the file's length fails even for one byte, and an offset so large that
    // adding the count would overflow fails too.
    EXPECT_FALSE(volume->Read(file.value(), content.size(), &byte, 1));
    EXPECT_FALSE(volume->Read(file.value(), ~std::uint64_t{0}, &byte, 1));
}

TEST_P(EverySectorKind, FolderOverSeveralSectors) {
    // 150 records of 46 bytes take four sectors, each ending in padding.
    IsoTree tree;
    for (int i = 0; i < 150; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "QEB/TRAKS/FILE%04d.DAT", i);
        tree.files.push_back({name, name});
    }
    tree.files.push_back({"QEB/TRAKS/FR/VOICES.DAT", "voices"});
    BuiltIso built = test::MakeIso(tree);
    // The last record lies past the folder's third sector, so Find must go through at least four
    // of them to reach it.
    ASSERT_GT(built.recordAt.at("QEB/TRAKS/FILE0149.DAT") / 2048, std::size_t{built.extentOf.at("QEB/TRAKS")} + 2);
    MemorySource source(GetParam().raw ? test::ToRawSectors(built.bytes, GetParam().mode2) : built.bytes);
    DiscResult<IsoVolume> volume = OpenDetected(source);
    ASSERT_TRUE(volume);
    ExpectEveryFile(volume.value(), tree);
}

// Each suite's test runs once per layout: a plain 2048-byte image and raw images of both modes.
INSTANTIATE_TEST_SUITE_P(Disc, EverySectorKind,
                         ::testing::Values(SectorKind{"Iso2048", false, false, 2048, 0},
                                           SectorKind{"Mode1Raw", true, false, 2352, 16},
                                           SectorKind{"Mode2Form1Raw", true, true, 2352, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row builds a fresh image, with or without ";1" after file names, and looks up its path. A
// longer name matches as DOS cuts it to eight letters, while a version, a letter the image lacks,
// a folder, "." and ".." all give kNotFound.
TEST(IsoVolumeNames, ComparedAsDosComparesThem) {
    struct Row {
        const wchar_t* path;
        bool versionSuffix;
        const char* expected;  // nullptr: not found
    };
    const Row rows[] = {
        {L"QEB\\ZOLQEB.EXE", true, "exe"},
        {L"qeb\\zolqeb.exe", true, "exe"},      // case ignored
        {L"Qeb/ZolQeb.Exe", true, "exe"},       // either separator
        {L"\\QEB\\\\ZOLQEB.EXE", true, "exe"},  // empty components skipped
        {L"QEB\\ZOLQEB.EXE", false, "exe"},     // an image without versions
        {L"QEB\\README", true, "readme"},       // "README.;1" on the image
        {L"QEB\\README.", true, "readme"},
        {L"QEB\\README", false, "readme"},
        {L"QEB\\LONGFILE.TXT", true, "long"},   // a longer name as DOS sees it
        {L"QEB\\ZOLQEB.EXE;1", true, nullptr},  // DOS names carry no version
        {L"QEB\\ZOLQEB", true, nullptr},
        {L"QEB\\ZOLQEB.EX", true, nullptr},
        {L"QEB", true, nullptr},                 // a folder, not a file
        {L"QEB\\ZOLQEB.EXE\\X", true, nullptr},  // a file is no folder
        {L"QEB\\Z\u00d6LQEB.EXE", true, nullptr},
        {L"", true, nullptr},
        {L"\\", true, nullptr},
        {L"QEB\\..", true, nullptr},
        {L"QEB\\.", true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(row.path)) << " versions "
                                        << row.versionSuffix);
        IsoTree tree;
        tree.versionSuffix = row.versionSuffix;
        tree.files = {{"QEB/ZOLQEB.EXE", "exe"}, {"QEB/README.", "readme"}, {"QEB/LONGFILENAME.TXT", "long"}};
        MemorySource source(test::MakeIso(tree).bytes);
        DiscResult<IsoVolume> volume = OpenDetected(source);
        ASSERT_TRUE(volume);
        DiscResult<IsoFile> found = volume->Find(row.path);
        if (!row.expected) {
            ASSERT_FALSE(found);
            EXPECT_EQ(found.fault(), DiscFault::kNotFound);
        } else {
            ASSERT_TRUE(found) << DiscFaultName(found.fault());
            EXPECT_EQ(ReadAll(volume.value(), found.value()), row.expected);
        }
    }
}

// Both records carry the same name. The marked one must be skipped, so Find returns the second
// one's bytes.
TEST(IsoVolumeNames, AnAssociatedFileOfTheSameNameIsPassedOver) {
    IsoTree tree;
    tree.files = {{"QEB/ZOLQEB.EXE", "resource fork"}, {"QEB/ZOLQEB.EXE", "data"}};
    BuiltIso built = test::MakeIso(tree);
    const std::string ident = "ZOLQEB.EXE;1";
    auto first = std::search(built.bytes.begin(), built.bytes.end(), ident.begin(), ident.end());
    ASSERT_NE(first, built.bytes.end());
    // The name begins 33 bytes into its record, so the record's flags byte is at -33 + 25; 0x04 is
    // the associated-file flag of ISO 9660.
    first[-33 + 25] |= 0x04;
    MemorySource source(built.bytes);
    DiscResult<IsoVolume> volume = OpenDetected(source);
    ASSERT_TRUE(volume);
    DiscResult<IsoFile> found = volume->Find(L"QEB\\ZOLQEB.EXE");
    ASSERT_TRUE(found);
    EXPECT_EQ(ReadAll(volume.value(), found.value()), "data");
}

// A record's date is local time with its offset from GMT in 15-minute
// steps; a file is dated in UTC, or not at all where the record holds no date.
TEST(IsoVolumeDates, RecordingDateInUtc) {
    const struct {
        const char* what;
        std::uint8_t date[7];  // years since 1900, month, day, hour, minute, second, offset
        std::optional<std::int64_t> utc;
    } cases[] = {
        {"two hours east of GMT", {95, 7, 14, 13, 45, 30, 8}, 805722330},                          // 1995-07-14 11:45:30
        {"five hours west, into the next year", {99, 12, 31, 22, 0, 0, 0xEC}, 946695600},         // 2000-01-01 03:00
        {"half an hour east, a leap day", {100, 2, 29, 5, 30, 0, 22}, 951782400},                  // 2000-02-29 00:00
        {"the second before 1970", {69, 12, 31, 23, 59, 59, 0}, -1},
        {"the last date a record holds", {255, 12, 31, 23, 59, 59, 0}, 5869583999},
        {"an offset past +13 hours, taken as none", {96, 3, 1, 12, 0, 0, 53}, 825681600},
        {"no date at all", {0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {"1900 had no February 29", {0, 2, 29, 0, 0, 0, 0}, std::nullopt},
        {"a 13th month", {95, 13, 1, 0, 0, 0, 0}, std::nullopt},
        {"an hour 24", {95, 1, 1, 24, 0, 0, 0}, std::nullopt},
        {"a minute 60", {95, 1, 1, 0, 60, 0, 0}, std::nullopt},
        {"a 31st of April", {95, 4, 31, 0, 0, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuiltIso built = test::MakeIso(GameTree());
        // The seven date bytes begin 18 bytes into the record, overwriting the date MakeIso wrote
        // there.
        std::copy(std::begin(c.date), std::end(c.date), built.bytes.begin() + built.recordAt.at("QEB/HMIDET.386") + 18);
        MemorySource source(built.bytes);
        DiscResult<IsoVolume> volume = OpenDetected(source);
        ASSERT_TRUE(volume);
        DiscResult<IsoFile> found = volume->Find(L"QEB\\HMIDET.386");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->recorded, c.utc);
    }
}

// The same files must be found by their DOS paths when the image also holds Joliet and Rock Ridge
// data, on both plain and raw sectors.
TEST(IsoVolumeTrees, PrimaryTreeIsReadBesideJolietAndRockRidge) {
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw" : "2048");
        IsoTree tree = GameTree();
        tree.jolietRockRidge = true;
        Bytes iso = test::MakeIso(tree).bytes;
        MemorySource source(raw ? test::ToRawSectors(iso, false) : iso);
        DiscResult<IsoVolume> volume = OpenDetected(source);
        ASSERT_TRUE(volume);
        ExpectEveryFile(volume.value(), tree);
    }
}

// Each malformed image gives its fault, from opening or from finding a file.
TEST(IsoVolumeFaults, MalformedImagesGiveTheirFault) {
    // Offsets from 16 * 2048 are in the primary volume descriptor: 80 is the volume size in
    // sectors, 128 the sector size, and 156 the root's directory record. `path` is the file looked
    // up when opening succeeds.
    struct Row {
        const char* what;
        void (*damage)(BuiltIso&);
        DiscFault expected;
        const wchar_t* path = L"QEB\\ZOLQEB.EXE";
    };
    const Row rows[] = {
        {"cut short inside a file",
         [](BuiltIso& b) { b.bytes.resize(b.bytes.size() - 4000); }, DiscFault::kTooShort,
         L"QEB\\TRAKS\\FR\\VOICES.DAT"},
        {"cut short before its volume descriptor", [](BuiltIso& b) { b.bytes.resize(16 * 2048 + 100); },
         DiscFault::kNotAnImage},
        {"not an image at all",
         [](BuiltIso& b) { std::fill(b.bytes.begin(), b.bytes.end(), 'x'); }, DiscFault::kNotAnImage},
        {"empty", [](BuiltIso& b) { b.bytes.clear(); }, DiscFault::kNotAnImage},
        {"a file's extent past the end", [](BuiltIso& b) { b.SetExtent("QEB/ZOLQEB.EXE", 0x7FFFFFF0); },
         DiscFault::kBadDirectory},
        {"a folder's extent past the end", [](BuiltIso& b) { b.SetExtent("QEB", 5000); },
         DiscFault::kBadDirectory},
        {"the root's extent past the end", [](BuiltIso& b) { b.Put32(16 * 2048 + 156 + 2, 90000); },
         DiscFault::kBadDirectory},
        {"a folder pointing back to the root",
         [](BuiltIso& b) { b.SetExtent("QEB", b.extentOf.at("")); }, DiscFault::kDirectoryLoop},
        {"a folder pointing back to the one holding it",
         [](BuiltIso& b) { b.SetExtent("QEB/BRIX", b.extentOf.at("QEB")); }, DiscFault::kDirectoryLoop,
         L"QEB\\BRIX\\ZON_101\\SCENE.MAP"},
        {"a folder pointing back two floors",
         [](BuiltIso& b) { b.SetExtent("QEB/BRIX/ZON_101", b.extentOf.at("QEB")); }, DiscFault::kDirectoryLoop,
         L"QEB\\BRIX\\ZON_101\\SCENE.MAP"},
        {"a file of 4 GB", [](BuiltIso& b) { b.SetLength("QEB/ZOLQEB.EXE", 0xFFFFFFFF); },
         DiscFault::kAbsurdLength},
        {"a folder of 4 GB", [](BuiltIso& b) { b.SetLength("QEB", 0xFFFFFFFF); }, DiscFault::kAbsurdLength},
        {"a volume of 8 TB", [](BuiltIso& b) { b.Put32(16 * 2048 + 80, 0xFFFFFFFF); },
         DiscFault::kAbsurdLength},
        {"sectors of 512 bytes", [](BuiltIso& b) { b.bytes[16 * 2048 + 128] = 0; b.bytes[16 * 2048 + 129] = 2; },
         DiscFault::kAbsurdLength},
        {"a record shorter than its name",
         [](BuiltIso& b) { b.bytes[b.recordAt.at("QEB/BRIX")] = 34; }, DiscFault::kBadDirectory},
        {"a record shorter than any",
         [](BuiltIso& b) { b.bytes[b.recordAt.at("QEB/BRIX")] = 20; }, DiscFault::kBadDirectory},
        {"a root that is no folder", [](BuiltIso& b) { b.bytes[16 * 2048 + 156 + 25] = 0; },
         DiscFault::kBadDirectory},
        {"a folder of no length", [](BuiltIso& b) { b.SetLength("QEB", 0); }, DiscFault::kBadDirectory},
        {"a file stored in several extents",
         [](BuiltIso& b) { b.bytes[b.recordAt.at("QEB/ZOLQEB.EXE") + 25] = 0x80; }, DiscFault::kUnsupportedSectors},
        {"a file stored interleaved",
         [](BuiltIso& b) { b.bytes[b.recordAt.at("QEB/ZOLQEB.EXE") + 26] = 1; }, DiscFault::kUnsupportedSectors},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BuiltIso built = test::MakeIso(GameTree());
        row.damage(built);
        MemorySource source(built.bytes);
        DiscResult<IsoVolume> volume = OpenDetected(source);
        // The starting value is only a placeholder: either opening fails, or the lookup must fail
        // and set the fault.
        DiscFault fault = DiscFault::kNotFound;
        if (!volume) {
            fault = volume.fault();
        } else {
            DiscResult<IsoFile> found = volume->Find(row.path);
            ASSERT_FALSE(found);
            fault = found.fault();
        }
        // Faults are compared by name, so a mismatch shows readable words in the test output.
        EXPECT_EQ(DiscFaultName(fault), std::string(DiscFaultName(row.expected)));
    }
}

TEST(IsoVolumeFaults, ReadErrorsAreTold) {
    BuiltIso built = test::MakeIso(GameTree());
    const std::uint64_t qebSector = built.extentOf.at("QEB");
    MemorySource source(built.bytes);
    DiscResult<IsoVolume> volume = OpenDetected(source);
    ASSERT_TRUE(volume);
    // The fault is 10 bytes into QEB's directory sector, so Find fails while reading that folder.
    source.failAt = qebSector * 2048 + 10;
    DiscResult<IsoFile> found = volume->Find(L"QEB\\ZOLQEB.EXE");
    ASSERT_FALSE(found);
    EXPECT_EQ(found.fault(), DiscFault::kReadFailed);

    source.failAt.reset();
    found = volume->Find(L"QEB\\ZOLQEB.EXE");
    ASSERT_TRUE(found);
    // 4500 bytes into the 5000-byte file lies in its third sector, so a read of the whole file
    // must fail there.
    source.failAt = std::uint64_t{found->extent} * 2048 + 4500;
    std::string into(found->length, '\0');
    EXPECT_FALSE(volume->Read(found.value(), 0, into.data(), into.size()));
}

TEST(Mode2Of2336Bytes, ServedOnlyWhereTheEmulatorReadsThem) {
    // The emulator reads these sectors at 24, the offset of raw MODE2 ones,
    // while their data begins at 8: an image made that way serves, one that
    // keeps its data where such sectors do is refused, from a bare image and
    // from a CUE sheet alike.
    const IsoTree tree = GameTree();
    const Bytes iso = test::MakeIso(tree).bytes;
    // The layout a CUE sheet's MODE2/2336 track gives, used for both images whatever DetectLayout
    // finds.
    const SectorLayout fromSheet = LayoutOf(ParseCueSheet("FILE d BINARY\nTRACK 01 MODE2/2336\n")->tracks[0]).value();
    for (std::size_t dataAt : {24, 8}) {
        SCOPED_TRACE(dataAt);
        Bytes image;
        // Each 2048-byte sector goes into a 2336-byte sector at `dataAt`, with zeros around it.
        for (std::size_t s = 0; s < iso.size() / 2048; ++s) {
            Bytes sector(2336, 0);
            std::copy_n(&iso[s * 2048], 2048, &sector[dataAt]);
            image.insert(image.end(), sector.begin(), sector.end());
        }
        MemorySource source(image);
        DiscResult<SectorLayout> layout = DetectLayout(source);
        DiscResult<IsoVolume> volume = IsoVolume::Open(source, fromSheet);
        // Data at 24 is accepted both by detection and through the sheet's layout; data at 8 is
        // refused by both with kUnsupportedSectors.
        if (dataAt == 24) {
            ASSERT_TRUE(layout);
            EXPECT_EQ(layout->sectorBytes, 2336u);
            EXPECT_EQ(layout->dataOffset, 24u);
            ASSERT_TRUE(volume);
            ExpectEveryFile(volume.value(), tree);
        } else {
            ASSERT_FALSE(layout);
            EXPECT_EQ(layout.fault(), DiscFault::kUnsupportedSectors);
            ASSERT_FALSE(volume);
            EXPECT_EQ(volume.fault(), DiscFault::kUnsupportedSectors);
        }
    }
}

}  // namespace
}  // namespace zolvan
