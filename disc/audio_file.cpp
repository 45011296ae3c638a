#include "disc/audio_file.h"

#include <string>

#include "sound/probe.h"

namespace zolvan {

namespace {

class ProbedBytes final : public sound::Bytes {
public:
    explicit ProbedBytes(ByteSource& file) : file_(file), size_(file.Size()) {}
    std::int64_t size() const override { return static_cast<std::int64_t>(size_); }
    bool read_at(std::int64_t offset, void* into, std::size_t count) override
    {
        return offset >= 0 && file_.ReadAt(static_cast<std::uint64_t>(offset), into, count);
    }

private:
    ByteSource& file_;
    std::uint64_t size_;
};

}  // namespace

DiscResult<bool> EmulatorPlays(ByteSource& file, std::string_view name)
{
    ProbedBytes bytes(file);
    const sound::Probe probe = sound::probe(bytes, std::string(name).c_str());
    if (probe.verdict == sound::Verdict::unread)
        return DiscFault::kReadFailed;
    return probe.verdict == sound::Verdict::plays;
}

}  // namespace zolvan
