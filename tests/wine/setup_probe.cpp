// Reads back what the setup program left, through the system's own
// interfaces, for the scenarios of tests/wine/test_setup.py:
//
//   setup_probe shortcut FILE.lnk   prints the target, the working folder,
//                                   the icon ("path,index") and the
//                                   arguments, one a line
//   setup_probe entry KEY           prints each value of the uninstall entry
//                                   HKCU\...\Uninstall\KEY as name=value
//                                   (DWORDs in decimal); exits 1 without it
//
// Output is UTF-8, so that folders beyond any code page come back whole.
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace {

// Appends a newline, sizes the UTF-8 form with a first call that has no buffer, converts into a
// string of exactly that size, and writes the bytes straight to the standard output handle, so the
// C runtime applies no code page of its own.
void Print(const std::wstring& line)
{
    const std::wstring text = line + L"\n";
    // With an explicit length no terminating null is counted: "ab" plus the newline needs 3 bytes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Returns 2 when COM will not start, 1 when the shortcut cannot be created or loaded, and 0 after
// printing its four lines.
int Shortcut(const wchar_t* file)
{
    if (FAILED(CoInitialize(nullptr)))
        return 2;
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    int result = 1;
    // Each step runs only if the one before succeeded, so a pointer that was never set stays null
    // and is skipped at release.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(file, STGM_READ))) {
        wchar_t path[MAX_PATH] = L"", folder[MAX_PATH] = L"", icon[MAX_PATH] = L"", arguments[MAX_PATH] = L"";
        // Stays -1 if GetIconLocation leaves it unset, so the icon line then ends ",-1".
        int index = -1;
        // SLGP_RAWPATH gives the target as stored, without expanding environment variables.
        link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
        link->GetWorkingDirectory(folder, MAX_PATH);
        link->GetIconLocation(icon, MAX_PATH, &index);
        link->GetArguments(arguments, MAX_PATH);
        Print(path);
        Print(folder);
        Print(std::wstring(icon) + L"," + std::to_wstring(index));
        Print(arguments);
        result = 0;
    }
    // Both interfaces are released before CoUninitialize, while COM is still running.
    if (persist)
        persist->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return result;
}

// Returns 1 when the key is absent and 0 otherwise; values are enumerated by index until
// RegEnumValueW fails, which also ends the loop at a value whose name or data overflows these
// buffers.
int Entry(const wchar_t* name)
{
    const std::wstring path = std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + name;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 1;
    for (DWORD i = 0;; ++i) {
        wchar_t value[256];
        // Reset every round, because RegEnumValueW overwrites both lengths.
        DWORD valueLength = 256, type = 0;
        BYTE data[4096];
        DWORD dataSize = sizeof(data);
        if (RegEnumValueW(key, i, value, &valueLength, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        // Stored strings need not end in a null, so wcsnlen is bounded by the data size: 8 bytes
        // of "abc" and its null allow 4 characters and give "abc".
        if (type == REG_DWORD)
            Print(std::wstring(value) + L"=" + std::to_wstring(*reinterpret_cast<DWORD*>(data)));
        else if (type == REG_SZ || type == REG_EXPAND_SZ)
            Print(std::wstring(value) + L"=" + std::wstring(reinterpret_cast<wchar_t*>(data),
                                                             wcsnlen(reinterpret_cast<wchar_t*>(data),
                                                                     dataSize / sizeof(wchar_t))));
        else
            Print(std::wstring(value) + L"=<type " + std::to_wstring(type) + L">");
    }
    RegCloseKey(key);
    return 0;
}

}  // namespace

// Any other argument form exits 2.
int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"shortcut")
        return Shortcut(argv[2]);
    if (argc == 3 && std::wstring(argv[1]) == L"entry")
        return Entry(argv[2]);
    return 2;
}
