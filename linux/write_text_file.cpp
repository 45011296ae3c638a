#include <errno.h>

#include "linux/linux_system.h"
#include "linux/replacement_file.h"
#include "linux/text_bytes.h"

namespace zolvan {

Outcome LinuxSystem::WriteTextFile(const std::wstring& path, const std::wstring& text)
{
    const auto bytes = Utf8Of(text);
    if (!bytes)
        return {ErrorText(EILSEQ)};
    int error = 0;
    ReplacementFile file(PathBytes(path), error);
    if (error == 0)
        error = file.Write(bytes->data(), bytes->size());
    // The emulator reads this file when it starts: it must be on the disk.
    const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    if (error == 0)
        error = file.Commit(now, true);
    return error == 0 ? Outcome{} : Outcome{ErrorText(error)};
}

}  // namespace zolvan
