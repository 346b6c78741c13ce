#include "core/MessageCatalog.h"

#include "cipher/Messages.h"
#include "lock/Messages.h"
#include "platform/Messages.h"
#include "shell/Messages.h"
#include "ui/Messages.h"

#include <initializer_list>
#include <string_view>

namespace {

constexpr wchar_t P[] = L"…";  // kPlaceholder, short for the rows below

std::wstring Ascii(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// An error box: the application's title, the error icon, and the text as
// the error box rule leaves it. A text that ends in a placeholder is shown
// as it is: what stands there in use (a path, the system's reason) ends the
// text itself.
CatalogBox Error(std::wstring text, bool commandLineOnly = false) {
    if (!text.ends_with(P)) text = msg::platform::ErrorBoxText(std::move(text));
    return {std::move(text), msg::kTitle, BoxIcon::Error, commandLineOnly};
}

CatalogBox Warning(std::wstring text, bool commandLineOnly = false) {
    return {std::move(text), msg::kCaption, BoxIcon::Warning, commandLineOnly};
}

CatalogBox Information(std::wstring text) { return {std::move(text), msg::kCaption, BoxIcon::Information, false}; }

std::wstring Lines(std::initializer_list<std::wstring> lines) {
    std::wstring text;
    for (const std::wstring& line : lines) text.append(text.empty() ? L"" : L"\n").append(line);
    return text;
}

// A number in a text, shown as the placeholder.
std::wstring NumberAsPlaceholder(std::wstring text, std::size_t number) {
    const std::wstring digits = std::to_wstring(number);
    return text.replace(text.find(digits), digits.size(), P);
}

}  // namespace

std::vector<CatalogBox> MessageCatalog() {
    namespace lock = msg::lock;
    namespace platform = msg::platform;
    constexpr bool kCommandLine = true;
    std::vector<CatalogBox> boxes = {
        // The encrypt window.
        Warning(msg::kNoFolder),
        Warning(msg::kEmptyPassword),
        Warning(msg::kMismatch),
        Warning(lock::kUnencodablePassword),
        Information(msg::kLocked),
        Warning(msg::GuideMissing(P)),
        // The decrypt window.
        Information(msg::kUnlocked),
        Warning(msg::kWrongPassword),
        Warning(msg::UnlockedRecordLeft(P, P)),
        Warning(msg::LockedFolderMissing(P)),
        // Only after a path in pieces, which also ends in ".".
        Warning(msg::kNoLockedFolder, kCommandLine),

        // The menu entry removed, or not.
        {msg::kMenuRemoved, msg::kMenuRemovedCaption, BoxIcon::Information, false},
        Error(msg::shell::NotRemoved(msg::shell::kStaysForUser, P, P, L"")),
        Error(msg::shell::NotRemoved(msg::shell::kStaysForAllUsers, P, P, L"")),
        Error(msg::shell::NotRemoved(msg::shell::kStaysForAllUsers, P, P, msg::shell::kNeedsAdministrator)),
        Error(msg::shell::NotRemoved(msg::shell::kStaysForAllUsers, P, P, msg::shell::kRefusesAdministrators)),

        // Start-up.
        Error(msg::SplitPath({P}), kCommandLine),
        Error(platform::FailedToSetData(L"", P)),
        Error(platform::CannotRegisterWindowClass(P)),
        Error(platform::CannotCreateWindow(msg::kForm1Caption, P)),
        Error(platform::CannotCreateWindow(msg::kForm2Caption, P)),
        Error(platform::CannotCreateControls(msg::kForm1Caption, P)),
        Error(platform::CannotCreateControls(msg::kForm2Caption, P)),
        Error(platform::kUnknownError),
        Error(platform::CannotMakeFullPath(P, P), kCommandLine),

        // Locking: paths and folders refused before anything is touched.
        Error(lock::CannotLock(P) + lock::kRoot),
        Error(lock::CannotLock(P) + lock::kEndsInSeparator, kCommandLine),
        Error(lock::CannotLock(P) + lock::kNoName, kCommandLine),
        Error(lock::CannotLock(P) + lock::kTrailingDotOrBlank),
        Error(lock::CannotLock(P) + lock::kAlreadyLocked),
        Error(lock::CannotLock(P) + lock::kParentDotOrBlank, kCommandLine),
        Error(lock::CannotLock(P) + lock::kFoundAnotherFolder),
        Error(lock::CannotLock(P) + lock::kReservedNameLock),
        Error(lock::CannotLock(P) + lock::Link(P)),
        Error(lock::CannotLock(P) + lock::Link(L"")),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kWindowsKind)),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kProgramFilesKind)),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kProgramDataKind)),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kInWindowsKind)),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kInProgramFilesKind)),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kInProgramDataKind)),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kUserProgramsKind)),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kInUserProgramsKind)),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kUsersKind)),
        Error(lock::CannotLock(P) + lock::ProtectedFolder(lock::kProfileKind)),
        Error(lock::CannotLock(P) + lock::ShellFolder(P)),
        Error(lock::CannotLock(P) + lock::HoldsShellFolder(P)),
        Error(lock::CannotLock(P) + lock::kProgramFolder),
        Error(lock::CannotLockFolder(P) + lock::kBusy),
        // Locking: the record or the rename failed.
        Error(platform::UnableToWrite(L"…\\dat.ini", P)),
        Error(Lines({lock::CannotLockFolder(P) + P, lock::kNotLockedRecordRestored})),
        Error(Lines({lock::CannotLockFolder(P) + P, lock::kNotLockedRecordLeft})),
        Error(Lines({lock::CannotLockFolder(P) + P, lock::kLockedRecordMissing})),
        Error(Lines({lock::CannotLockFolder(P) + P, lock::FolderNameUnknown(P)})),
        // The system reported the rename done, but the disk shows no locked
        // name: the reason is the program's own.
        Error(Lines({lock::CannotLockFolder(P) + lock::kRenameNotOnDisk, lock::kNotLockedRecordRestored})),
        Error(Lines({lock::CannotLockFolder(P) + lock::kRenameNotOnDisk, lock::kNotLockedRecordLeft})),
        Error(Lines({lock::CannotLockFolder(P) + lock::kRenameNotOnDisk, lock::FolderNameUnknown(P)})),

        // Unlocking: paths refused before anything is touched.
        Error(lock::CannotUnlock(P) + lock::kNotLockedPath, kCommandLine),
        Error(lock::CannotUnlock(P) + lock::kLockedNameDotOrBlank),
        Error(lock::CannotUnlock(P) + lock::kParentDotOrBlank, kCommandLine),
        Error(lock::CannotUnlock(P) + lock::kFoundAnotherFolder),
        Error(lock::CannotUnlock(P) + lock::kReservedNameUnlock),
        Error(lock::CannotUnlock(P) + lock::UnlockLink(P)),
        Error(lock::CannotUnlock(P) + lock::UnlockLink(L"")),
        Error(lock::CannotUnlock(P) + lock::kBusy),
        // Unlocking: the record cannot be read, or the rename failed.
        Error(Lines({platform::CannotReadFile(P, P), lock::kStillLocked})),
        Error(Lines({Ascii(msg::cipher::kNotHex), lock::kStillLocked})),
        Error(Lines({NumberAsPlaceholder(lock::RecordDamaged(P, 12345), 12345), lock::kStillLocked})),
        Error(Lines({lock::CannotUnlockFolder(P) + P, lock::kStillLockedUnchanged})),
        Error(Lines({lock::CannotUnlockFolder(P) + P, lock::kLockedFolderGone})),
        Error(Lines({lock::CannotUnlockFolder(P) + P, lock::FolderNameUnknown(P)})),
        Error(Lines({lock::CannotUnlockFolder(P) + lock::kRenameNotOnDisk, lock::kStillLockedUnchanged})),
        Error(Lines({lock::CannotUnlockFolder(P) + lock::kRenameNotOnDisk, lock::FolderNameUnknown(P)})),
    };
    return boxes;
}

namespace {

// Whether text is pattern with each placeholder replaced by one or more
// characters.
bool Matches(std::wstring_view pattern, std::wstring_view text) {
    const std::size_t hole = pattern.find(P);
    if (hole == std::wstring_view::npos) return pattern == text;
    if (text.substr(0, hole) != pattern.substr(0, hole)) return false;
    const std::wstring_view rest = pattern.substr(hole + 1);
    for (std::size_t taken = 1; hole + taken <= text.size(); ++taken)
        if (Matches(rest, text.substr(hole + taken))) return true;
    return false;
}

}  // namespace

const CatalogBox* FindInCatalog(const std::wstring& text, const std::wstring& caption, BoxIcon icon) {
    static const std::vector<CatalogBox> catalog = MessageCatalog();
    for (const CatalogBox& box : catalog)
        if (box.caption == caption && box.icon == icon && Matches(box.text, text)) return &box;
    return nullptr;
}
