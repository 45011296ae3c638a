// The disc reader on the rig's own images, made by genisoimage and the rig's
// image maker (tests/fuzz/make_seeds.py, run by ctest first): every file
// reads back as the folder it was made of holds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "disc/iso_volume.h"

namespace zolvan {
namespace {

namespace fs = std::filesystem;

class FileSource : public ByteSource {
public:
    explicit FileSource(const fs::path& path) : in_(path, std::ios::binary), size_(fs::file_size(path)) {}
    std::uint64_t Size() override { return size_; }
    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override {
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in_.read(static_cast<char*>(into), static_cast<std::streamsize>(count)));
    }

private:
    std::ifstream in_;
    std::uint64_t size_;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path Images() {
    const char* folder = std::getenv("ZOLVAN_RIG_IMAGES");
    return folder ? fs::path(folder) : fs::path();
}

// Every file of the tree, found by its DOS path and read whole.
void ExpectTheTree(ByteSource& source, SectorLayout layout) {
    DiscResult<IsoVolume> volume = IsoVolume::Open(source, layout);
    ASSERT_TRUE(volume) << DiscFaultName(volume.fault());
    const fs::path tree = Images() / "tree";
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
        if (!entry.is_regular_file()) continue;
        std::wstring dosPath = fs::relative(entry.path(), tree).wstring();
        for (wchar_t& c : dosPath) c = c == L'/' ? L'\\' : c;
        SCOPED_TRACE(entry.path().string());
        DiscResult<IsoFile> file = volume->Find(dosPath);
        ASSERT_TRUE(file) << DiscFaultName(file.fault());
        std::string bytes(file->length, '\0');
        ASSERT_TRUE(volume->Read(file.value(), 0, bytes.data(), bytes.size()));
        EXPECT_EQ(bytes, Slurp(entry.path()));
        ++files;
    }
    EXPECT_EQ(files, 5);
}

TEST(RigImages, IsosReadAsTheirTree) {
    if (Images().empty()) GTEST_SKIP() << "ZOLVAN_RIG_IMAGES unset";
    for (const char* name : {"level1.iso", "joliet-rock-ridge.iso"}) {
        SCOPED_TRACE(name);
        FileSource source(Images() / "iso" / name);
        DiscResult<SectorLayout> layout = DetectLayout(source);
        ASSERT_TRUE(layout);
        ExpectTheTree(source, layout.value());
    }
}

TEST(RigImages, CueBinsReadAsTheirTree) {
    if (Images().empty()) GTEST_SKIP() << "ZOLVAN_RIG_IMAGES unset";
    for (const char* kind : {"mode1-2048", "mode1-2352", "mode2-2352"}) {
        SCOPED_TRACE(kind);
        const fs::path folder = Images() / "cue_bin" / kind;
        DiscResult<CueSheet> sheet = ParseCueSheet(Slurp(folder / "ZOLVAN.cue"));
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->tracks.size(), 2u);
        EXPECT_EQ(sheet->tracks[1].mode, TrackMode::kAudio);
        DiscResult<SectorLayout> layout = LayoutOf(sheet->tracks.front());
        ASSERT_TRUE(layout);
        FileSource source(folder / sheet->tracks.front().file);
        ExpectTheTree(source, layout.value());
    }
}

}  // namespace
}  // namespace zolvan
