// Prints the text of the open message box captioned by the argument, whole,
// as UTF-8: Wine's msgbox trace cuts a long text short. Prints nothing and
// fails when no such box is open.
//
// Built by tests/CMakeLists.txt with the program's bitness.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    const wchar_t* caption;
    HWND box = nullptr;
};

BOOL CALLBACK Look(HWND window, LPARAM lParam)
{
    auto& search = *reinterpret_cast<Search*>(lParam);
    wchar_t className[16] = {}, caption[256] = {};
    GetClassNameW(window, className, 16);
    GetWindowTextW(window, caption, 256);
    if (lstrcmpW(className, L"#32770") == 0 && lstrcmpW(caption, search.caption) == 0) {
        search.box = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    Search search{argv[1]};
    EnumWindows(Look, reinterpret_cast<LPARAM>(&search));
    // A message box shows its text in the static control numbered 0xFFFF.
    HWND text = search.box ? GetDlgItem(search.box, 0xFFFF) : nullptr;
    if (!text)
        return 1;
    std::vector<wchar_t> wide(GetWindowTextLengthW(text) + 1);
    const int length = GetWindowTextW(text, wide.data(), static_cast<int>(wide.size()));
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), bytes, nullptr, nullptr);
    _setmode(_fileno(stdout), _O_BINARY);  // the text's own CR LF, not CR CR LF
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    return 0;
}
