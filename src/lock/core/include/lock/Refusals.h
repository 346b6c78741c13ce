// The folders that a lock refuses because of what they are, one row each:
// what a row matches, where the system says the folder is, the words of the
// message, and the words the README uses for it (the user guide uses the
// message's own words). The lock (DiskFolder.cpp) checks the rows in order;
// the README's and the guide's lists are held against this table by
// guide_tests. Adding a refused folder is adding a row.
//
// Portable: a native test reads it; the lock turns a known folder's id into
// a KNOWNFOLDERID.
#pragma once

#include "lock/Messages.h"

namespace refusal {

// Where the system says the folder is.
enum class Source {
    KnownFolder,    // SHGetKnownFolderPath(known), wherever the user moved it
    Variable,       // the environment variable `variable`, then `below` appended
    WindowsFolder,  // GetWindowsDirectoryW
    UsersFolder,    // the profile list's ProfilesDirectory, else the folder above %USERPROFILE%
    TempFolder,     // GetTempPathW
    ProgramFolder,  // the folder of the running program's file
};

// Which message a match gives, and so which group of rows it belongs to.
// The groups are checked in this order; in a group, a folder that is the
// row's folder wins over one that holds it or lies in it.
enum class Group {
    System,   // ProtectedFolder(name); a folder inside: ProtectedFolder(insideName)
    Program,  // kProgramFolder
    Shell,    // ShellFolder(name); a folder that holds it: HoldsShellFolder(name)
};

struct KnownFolderId {  // a GUID, field for field
    unsigned long data1;
    unsigned short data2;
    unsigned short data3;
    unsigned char data4[8];
};

struct Row {
    Group group;
    Source source;
    KnownFolderId known;
    const wchar_t* variable;
    const wchar_t* below;
    // The message's words for it: the kind (System) or the shell folder's
    // name as Windows shows it (Shell); the guide lists the same words.
    const wchar_t* name;
    // System: the kind of any folder inside it, at any depth (nullptr: a
    // folder inside is the user's own).
    const wchar_t* insideName;
    // System: every folder right in it is a user's profile folder.
    bool childrenAreProfiles;
    // Shell and Program: a folder that holds it at any depth is refused too.
    bool holdsRefused;
    // The README's words for it (English).
    const char* readme;
};

constexpr Row System(Source source, const wchar_t* variable, const wchar_t* name, const wchar_t* insideName,
                     const char* readme, const wchar_t* below = L"", bool childrenAreProfiles = false) {
    return {Group::System, source, {}, variable, below, name, insideName, childrenAreProfiles, false, readme};
}

constexpr Row Shell(KnownFolderId known, const wchar_t* name, const char* readme) {
    return {Group::Shell, Source::KnownFolder, known, L"", L"", name, nullptr, false, true, readme};
}

namespace text = msg::lock;

constexpr Row kRows[] = {
    // Windows and installed programs break when one of their folders
    // vanishes; a profile folder is a user's account.
    System(Source::WindowsFolder, L"", text::kWindowsKind, text::kInWindowsKind, "the Windows folder"),
    System(Source::Variable, L"ProgramFiles", text::kProgramFilesKind, text::kInProgramFilesKind, "Program Files"),
    System(Source::Variable, L"ProgramFiles(x86)", text::kProgramFilesKind, text::kInProgramFilesKind,
           "Program Files (x86)"),
    System(Source::Variable, L"ProgramData", text::kProgramDataKind, text::kInProgramDataKind, "ProgramData"),
    System(Source::Variable, L"LOCALAPPDATA", text::kUserProgramsKind, text::kInUserProgramsKind,
           "AppData\\Local\\Programs (programs installed for one user)", L"\\Programs"),
    System(Source::Variable, L"USERPROFILE", text::kProfileKind, nullptr, "the user's profile folder"),
    System(Source::Variable, L"PUBLIC", text::kProfileKind, nullptr, "the Public profile"),
    System(Source::UsersFolder, L"", text::kUsersKind, nullptr, "the Users folder (every folder right in it is a profile)",
           L"", true),
    // Locked, the menu entry could no longer start the program, nor with it
    // the unlock.
    {Group::Program, Source::ProgramFolder, {}, L"", L"", L"", nullptr, false, true, "the folder of folderlock.exe"},
    // The user's shell folders and those Windows keeps for every user:
    // Windows and programs make a missing one again, empty, so its locked
    // name could never be unlocked; a folder holding one would find the
    // missing one made again below its plain name.
    Shell({0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}}, msg::lock::kDesktopName, "Desktop"),
    Shell({0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}}, msg::lock::kDocumentsName, "Documents"),
    Shell({0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}}, msg::lock::kDownloadsName, "Downloads"),
    Shell({0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}}, msg::lock::kPicturesName, "Pictures"),
    Shell({0x4BD8D571, 0x6D19, 0x48D3, {0xBE, 0x97, 0x42, 0x22, 0x20, 0x08, 0x0E, 0x43}}, msg::lock::kMusicName, "Music"),
    Shell({0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}}, msg::lock::kVideosName, "Videos"),
    Shell({0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}}, msg::lock::kRoamingAppDataName, "AppData\\Roaming"),
    Shell({0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}}, msg::lock::kLocalAppDataName, "AppData\\Local"),
    Shell({0x1777F761, 0x68AD, 0x4D8A, {0x87, 0xBD, 0x30, 0xB7, 0x59, 0xFA, 0x33, 0xDD}}, msg::lock::kFavoritesName, "Favorites"),
    Shell({0xBFB9D5E0, 0xC6A9, 0x404C, {0xB2, 0xB2, 0xAE, 0x6D, 0xB6, 0xAF, 0x49, 0x68}}, msg::lock::kLinksName, "Links"),
    Shell({0x4C5C32FF, 0xBB9D, 0x43B0, {0xB5, 0xB4, 0x2D, 0x72, 0xE5, 0x4E, 0xAA, 0xA4}}, msg::lock::kSavedGamesName, "Saved Games"),
    Shell({0x56784854, 0xC6CB, 0x462B, {0x81, 0x69, 0x88, 0xE3, 0x50, 0xAC, 0xB8, 0x82}}, msg::lock::kContactsName, "Contacts"),
    Shell({0x7D1D3A04, 0xDEBB, 0x4115, {0x95, 0xCF, 0x2F, 0x29, 0xDA, 0x29, 0x20, 0xDA}}, msg::lock::kSearchesName, "Searches"),
    Shell({0xA52BBA46, 0xE9E1, 0x435F, {0xB3, 0xD9, 0x28, 0xDA, 0xA6, 0x48, 0xC0, 0xF6}}, msg::lock::kOneDriveName, "OneDrive"),
    Shell({0x625B53C3, 0xAB48, 0x4EC1, {0xBA, 0x1F, 0xA1, 0xEF, 0x41, 0x46, 0xFC, 0x19}}, msg::lock::kStartMenuName, "Start Menu"),
    Shell({0xA63293E8, 0x664E, 0x48DB, {0xA0, 0x79, 0xDF, 0x75, 0x9E, 0x05, 0x09, 0xF7}}, msg::lock::kTemplatesName, "Templates"),
    Shell({0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}}, msg::lock::kLocalLowAppDataName, "AppData\\LocalLow"),
    Shell({0xA77F5D77, 0x2E2B, 0x44C3, {0xA6, 0xA2, 0xAB, 0xA6, 0x01, 0x05, 0x4A, 0x51}}, msg::lock::kProgramsName, "Start Menu\\Programs"),
    Shell({0xB97D20BB, 0xF46A, 0x4C97, {0xBA, 0x10, 0x5E, 0x36, 0x08, 0x43, 0x08, 0x54}}, msg::lock::kStartupName, "Startup"),
    Shell({0x8983036C, 0x27C0, 0x404B, {0x8F, 0x08, 0x10, 0x2D, 0x10, 0xDC, 0xFD, 0x74}}, msg::lock::kSendToName, "SendTo"),
    Shell({0xAE50C081, 0xEBD2, 0x438A, {0x86, 0x55, 0x8A, 0x09, 0x2E, 0x34, 0x98, 0x7A}}, msg::lock::kRecentName, "Recent"),
    Shell({0xC4AA340D, 0xF20F, 0x4863, {0xAF, 0xEF, 0xF8, 0x7E, 0xF2, 0xE6, 0xBA, 0x25}}, msg::lock::kPublicDesktopName, "Public Desktop"),
    Shell({0xED4824AF, 0xDCE4, 0x45A8, {0x81, 0xE2, 0xFC, 0x79, 0x65, 0x08, 0x36, 0x34}}, msg::lock::kPublicDocumentsName, "Public Documents"),
    Shell({0x3D644C9B, 0x1FB8, 0x4F30, {0x9B, 0x45, 0xF6, 0x70, 0x23, 0x5F, 0x79, 0xC0}}, msg::lock::kPublicDownloadsName, "Public Downloads"),
    Shell({0x3214FAB5, 0x9757, 0x4298, {0xBB, 0x61, 0x92, 0xA9, 0xDE, 0xAA, 0x44, 0xFF}}, msg::lock::kPublicMusicName, "Public Music"),
    Shell({0xB6EBFB86, 0x6907, 0x413C, {0x9A, 0xF7, 0x4F, 0xC2, 0xAB, 0xF0, 0x7C, 0xC5}}, msg::lock::kPublicPicturesName, "Public Pictures"),
    Shell({0x2400183A, 0x6185, 0x49FB, {0xA2, 0xD8, 0x4A, 0x39, 0x2A, 0x60, 0x2B, 0xA3}}, msg::lock::kPublicVideosName, "Public Videos"),
    Shell({0xA4115719, 0xD62E, 0x491D, {0xAA, 0x7C, 0xE7, 0x4B, 0x8B, 0xE3, 0xB0, 0x67}}, msg::lock::kCommonStartMenuName, "the all-users Start Menu"),
    Shell({0x0139D44E, 0x6AFE, 0x49F2, {0x86, 0x90, 0x3D, 0xAF, 0xCA, 0xE6, 0xFF, 0xB8}}, msg::lock::kCommonProgramsName, "the all-users Start Menu\\Programs"),
    Shell({0x82A5EA35, 0xD9CD, 0x47C5, {0x96, 0x29, 0xE1, 0x5D, 0x2F, 0x71, 0x4E, 0x6E}}, msg::lock::kCommonStartupName, "the all-users Startup"),
    Shell({0xB94237E7, 0x57AC, 0x4347, {0x91, 0x51, 0xB0, 0x8C, 0x6C, 0x32, 0xD1, 0xF7}}, msg::lock::kCommonTemplatesName, "the all-users Templates"),
    Shell({0xD9DC8A3B, 0xB784, 0x432E, {0xA7, 0x81, 0x5A, 0x11, 0x30, 0xA7, 0x59, 0x63}}, msg::lock::kHistoryName, "History"),
    Shell({0x352481E8, 0x33BE, 0x4251, {0xBA, 0x85, 0x60, 0x07, 0xCA, 0xED, 0xCF, 0x9D}}, msg::lock::kInternetCacheName, "the Internet cache"),
    Shell({0x2B0F765D, 0xC0E9, 0x4171, {0x90, 0x8E, 0x08, 0xA6, 0x11, 0xB8, 0x4F, 0xF6}}, msg::lock::kCookiesName, "Cookies"),
    Shell({0x9E52AB10, 0xF80D, 0x49DF, {0xAC, 0xB8, 0x43, 0x30, 0xF5, 0x68, 0x78, 0x55}}, msg::lock::kCDBurningName, "CD Burning"),
    Shell({0x1B3EA5DC, 0xB587, 0x4786, {0xB4, 0xEF, 0xBD, 0x1D, 0xC3, 0x32, 0xAE, 0xAE}}, msg::lock::kLibrariesName, "Libraries"),
    Shell({0xC5ABBF53, 0xE17F, 0x4121, {0x89, 0x00, 0x86, 0x62, 0x6F, 0xC2, 0xC9, 0x73}}, msg::lock::kNetHoodName, "Network Shortcuts"),
    Shell({0x9274BD8D, 0xCFD1, 0x41C3, {0xB3, 0x5E, 0xB1, 0x3F, 0x55, 0xA7, 0x58, 0xF4}}, msg::lock::kPrintHoodName, "Printer Shortcuts"),
    Shell({0xB7BEDE81, 0xDF94, 0x4682, {0xA7, 0xD8, 0x57, 0xA5, 0x26, 0x20, 0xB8, 0x6F}}, msg::lock::kScreenshotsName, "Screenshots"),    // Programs make the temporary folder again at once when it is gone.
    // Last, so that a folder holding it and a shell folder (Local holds
    // Temp) is named after the shell folder.
    {Group::Shell, Source::TempFolder, {}, L"", L"", text::kTempName, nullptr, false, true, "the Temp folder"},
};

}  // namespace refusal
