#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "linux/linux_system.h"
#include "linux/markers.h"
#include "linux/text_bytes.h"

extern char** environ;

namespace zolvan {

namespace {

// Every descriptor but the standard ones and `keep` is closed in the
// program, so that it holds neither the launcher's marker nor its display
// connection, whatever the libraries that opened them asked for.
void CloseOnExecExcept(int keep)
{
    std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir("/proc/self/fd"), closedir);
    if (!listing)
        return;
    const int own = dirfd(listing.get());
    while (const dirent* entry = readdir(listing.get())) {
        char* end = nullptr;
        const long fd = strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd <= 2 || fd == keep || fd == own)
            continue;
        const int flags = fcntl(static_cast<int>(fd), F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
    }
}

std::vector<std::string> SplitOnSpaces(const std::string& arguments)
{
    std::vector<std::string> words;
    std::istringstream stream(arguments);
    for (std::string word; std::getline(stream, word, ' ');)
        if (!word.empty())
            words.push_back(word);
    return words;
}

class SpawnActions {
public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions()
    {
        if (ok_)
            posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
    bool ok_ = false;
};

}  // namespace

Outcome LinuxSystem::StartProgram(const std::wstring& program, const std::wstring& arguments,
                                  const std::wstring& workingFolder, const std::wstring& runningMarker)
{
    // The lock is taken here and its descriptor is the one the program
    // inherits: the program holds the marker from its first instruction on,
    // and the launcher lets go of its own copy below. A marker that cannot be
    // had must not keep the game from starting.
    UniqueFd marker = OpenMarker(runningMarker, true);
    if (marker.valid() && LockMarker(marker.get()) != 0)
        marker.reset();
    CloseOnExecExcept(marker.get());

    const std::string path = PathBytes(program);
    std::vector<std::string> words = SplitOnSpaces(PathBytes(arguments));
    words.insert(words.begin(), path);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnActions actions;
    if (!actions.ok())
        return {ErrorText(ENOMEM)};
    const std::string folder = PathBytes(workingFolder);
    int error = posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
    pid_t child = 0;
    // glibc reports a failed exec (no such program, not executable) here.
    if (error == 0)
        error = posix_spawn(&child, path.c_str(), actions.get(), nullptr, argv.data(), environ);
    if (error != 0)
        return {ErrorText(error)};
    return {};
}

}  // namespace zolvan
