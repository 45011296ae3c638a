#include "base/texts.h"

namespace zolvan {

namespace {

// Puts the system's reason on a paragraph of its own below our sentence.
std::wstring WithReason(const std::wstring& sentence, const std::wstring& reason)
{
    return sentence + L"\r\n\r\n" + reason;
}

constexpr wchar_t kMoveAdvice[] =
    L"Please move the folder to one of your own, for example C:\\Games\\Zolvan, and start "
    L"Zolvan.exe from there.";

}  // namespace

std::wstring FolderNotCreatedMessage(const std::wstring& folder, const std::wstring& reason)
{
    return WithReason(L"The game folder " + folder +
                          L" is missing and could not be created, so Zolvan Zazo cannot start.",
                      reason);
}

std::wstring ConfigNotWrittenMessage(const std::wstring& file, const std::wstring& reason)
{
    return WithReason(L"The file " + file + L" could not be written, so Zolvan Zazo cannot start.",
                      reason);
}

std::wstring EmulatorNotStartedMessage(const std::wstring& program, const std::wstring& reason)
{
    return WithReason(L"DOSBox could not be started from " + program + L".", reason);
}

std::wstring FolderNotWritableMessage(const std::wstring& folder, const std::wstring& reason)
{
    return WithReason(WithReason(L"Windows does not let Zolvan Zazo write in its folder " + folder +
                                     L", so the game cannot start.",
                                 reason),
                      kMoveAdvice);
}

std::wstring NoDosNameMessage(const std::wstring& folder)
{
    return WithReason(L"DOSBox cannot use the folder " + folder +
                          L", whose path is too long or has letters that DOSBox cannot read, so "
                          L"Zolvan Zazo cannot start.",
                      L"Please move the folder to a shorter path, for example C:\\Games\\Zolvan, or "
                      L"rename it with plain letters, and start Zolvan.exe from there.");
}

}  // namespace zolvan
