#!/usr/bin/env bash
# Shows that the Windows tests can fail: each row below breaks one piece of
# guarded code (a text replacement in one file), rebuilds, runs the tests
# that guard it and expects them to fail; the file is put back after each
# row. A row whose tests still pass is a check that cannot fail.
# Usage: scripts/break-checks.sh [BUILD_DIR]     (default build/windows, built
# already with the MinGW toolchain). Runs under Wine in a throwaway prefix
# with the tests' settings, on a private Xvfb (scripts/wine-session.sh).
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/windows}
[ -f "$build/CMakeCache.txt" ] || { echo "error: no build in $build" >&2; exit 1; }

. scripts/wine-session.sh
wine_session break-checks
saved=$work/saved
broken=
# An interrupted run puts the broken file back too.
trap '[ -z "$broken" ] || cp "$saved" "$broken"; wine_session_end' EXIT

# row FILE OLD NEW TARGET TEST FILTER: replace OLD by NEW in FILE, build
# TARGET, run the test program TEST (path below the build) with FILTER.
failed=0
row() {
    local file=$1 old=$2 new=$3 target=$4 test=$5 filter=$6
    cp "$file" "$saved"
    broken=$file
    if ! python3 - "$file" "$old" "$new" <<'EOF'
import sys
path, old, new = sys.argv[1:]
text = open(path, encoding="utf-8").read()
if old not in text:
    sys.exit(1)
open(path, "w", encoding="utf-8").write(text.replace(old, new))
EOF
    then
        echo "NOT APPLIED  $file: the text to break is gone; update this row" >&2
        broken=
        failed=1
        return
    fi
    local result
    if ! cmake --build "$build" --target "$target" >"$work/build.log" 2>&1; then
        result="NOT BUILT   "
        failed=1
    elif timeout 600 wine "$root/$build/$test" --gtest_filter="$filter" --gtest_brief=1 >"$work/run.log" 2>&1; then
        result="STILL PASSES"
        failed=1
    else
        result="fails       "
    fi
    cp "$saved" "$file"
    broken=
    echo "$result $file -> $filter"
}

ui=tests/win/ui_tests.exe
fault=tests/win/fault_tests.exe
shell=tests/win/shell_tests.exe
platform=tests/win/platform_tests.exe
planted=tests/e2e/planted_library_tests.exe
lock=tests/win/lock_tests.exe
layout=tests/win/layout_tests.exe

# The error boundary.
row src/platform/ui/Application.cpp '        handler();
    } catch (...) {' '        handler();
    } catch (const std::exception&) {' ui_tests $ui 'ErrorBoundaryTest.Invoke*'
row src/platform/ui/Form.cpp '    } catch (...) {  // never unwind' '    } catch (const std::exception&) {  // never unwind' \
    ui_tests $ui 'ErrorBoundaryTest.WindowProcedure*'
row src/platform/ui/Form.cpp 'if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)' \
    'if (!RegisterClassExW(&wc) && false)' ui_tests $ui 'ErrorBoundaryTest.FailedWindowCreation*'
row src/platform/ui/Form.cpp 'if (!c->handle_) FailCreateWindow' 'if (false) FailCreateWindow' \
    ui_tests $ui 'ErrorBoundaryTest.FailedWindowCreation*'
row src/app/WinMain.cpp '    } catch (...) {
        application.HandleException();' '    } catch (int) {
        application.HandleException();' ui_tests $ui 'ErrorBoundaryTest.Entry*'

# A form other than the main one gets its window when first shown.
row src/platform/ui/Application.cpp 'if (mainForm_ == &ref) ref.CreateHandle();' 'ref.CreateHandle();' \
    ui_tests $ui 'FormsTest.DecryptWindowIsMadeWhenFirstShown'

# The menu removal is reported only when the entry is gone; the given
# folder survives a registry failure at start-up.
row src/shell/FolderMenu.cpp '    if (!registry.KeyExists(path)) return;' '    return;' \
    shell_tests $shell 'FolderMenuTest.Remove*'
row src/shell/FolderMenu.cpp '    if (!registry.KeyExists(path)) return;' '    return;' \
    ui_tests $ui 'FormsTest.RemovingAnEntryThatStays*'
row src/ui/Main.cpp '    if (!start_.splitPath) FolderPath = start_.path;
    RegisterFolderMenu();' '    RegisterFolderMenu();
    if (!start_.splitPath) FolderPath = start_.path;' ui_tests $ui 'FormsTest.MenuWriteError*'
# The test windows get their folder the way start-up gives it: from the
# arguments start-up read, while the encrypt window is created.
row src/ui/Main.cpp '    if (!start_.splitPath) FolderPath = start_.path;' '    if (!start_.splitPath) FolderPath.clear();' \
    ui_tests $ui 'FormsTest.EncryptLocksWithTheRecordOfTheTypedPassword'
row src/ui/Main.cpp '    if (!start_.splitPath) FolderPath = start_.path;' '    if (!start_.splitPath) FolderPath.clear();' \
    fault_tests $fault 'FaultInjectionTest.OneFileCall*'
# A path typed without quotes leaves no folder to lock.
row src/ui/Main.cpp '    if (!start_.splitPath) FolderPath = start_.path;' '    FolderPath = start_.path;' \
    ui_tests $ui 'FormsTest.PathTypedWithoutQuotes*'

# The password check: no look-alike may stand in for a character.
row src/lock/FolderLock.cpp '{ return WideToCp936(password); }' \
    '{ std::string b; for (wchar_t c : password) b += static_cast<char>(c); return b; }' \
    lock_tests $lock 'FolderLockTest.PasswordWithoutCodePage936Form'

# The lock's error tells the truth about dat.ini; the record is on the disk
# before the rename.
row src/lock/FolderLock.cpp '(restored ? text::' '(restored || true ? text::' fault_tests $fault 'FaultInjectionTest.DiskLost*'
row src/lock/FolderLock.cpp '(restored ? text::' '(restored && false ? text::' fault_tests $fault 'FaultInjectionTest.OneFileCall*'
row src/platform/IniFile.cpp 'return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();' 'return ERROR_SUCCESS;' \
    fault_tests $fault 'FaultInjectionTest.RecordIsFlushedBeforeTheRename'
row src/platform/IniFile.cpp 'MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH' 'MOVEFILE_REPLACE_EXISTING' \
    fault_tests $fault 'FaultInjectionTest.RecordIsFlushedBeforeTheRename'

# The lock finds the folder on disk and checks what it found: a name that
# no lock may take gets no further through its 8.3 alias; the device name is
# the part before the first "."; every folder right in the Users folder is a
# profile, one in the user's own profile is not; the user's shell folders
# are refused; a guard whose holder ended is free; a leftover of a crashed
# rewrite goes without dat.ini too; success needs the disk to show it.
row src/lock/FolderLock.cpp '    CheckLockable(folderPath, folder.usual);' '' lock_tests $lock 'FolderNamesTest.PathsThatReach*'
row src/lock/core/LockPaths.cpp "name = name.substr(0, name.find(L'.'));" "name = name.substr(0, name.rfind(L'.'));" \
    lock_tests $lock 'FolderNamesTest.PathsThatReach*'
row src/lock/DiskFolder.cpp 'if (relation == Relation::Child && !row.childrenAreProfiles) {' \
    'if (relation == Relation::Child) {' lock_tests $lock 'FolderNamesTest.EveryFolderInTheUsersFolder*'
row src/lock/DiskFolder.cpp '        if (relation == Relation::None) continue;' \
    '        if (relation == Relation::None || row.group == Group::Shell) continue;' \
    lock_tests $lock 'FolderNamesTest.TheUsersShellFolders*'
row src/lock/DiskFolder.cpp '    busy_ = wait == WAIT_TIMEOUT;' '    busy_ = wait != WAIT_OBJECT_0;' \
    lock_tests $lock 'GuardTest.AnAbandonedGuard*'
row src/lock/FolderLock.cpp '    RemoveLeftovers(plain);' '    if (before.existed) RemoveLeftovers(plain);' \
    lock_tests $lock 'FolderNamesTest.ALockRemovesTheTemporaryFile*'
row src/lock/FolderLock.cpp '    if (lockedShows) {' '    if (renamed || lockedShows) {' \
    fault_tests $fault 'FaultInjectionTest.RenameThatTheDiskDoesNotShow'
row src/lock/FolderLock.cpp 'if (GetFileAttributesW(RecordPath(locked).c_str()) != INVALID_FILE_ATTRIBUTES) {' 'if (true) {' \
    fault_tests $fault 'FaultInjectionTest.LockedButTheRecordIsGone'
# Folders are compared by identity: a shell folder under another drive
# letter or through a link, a case twin after the rename, the unlock of a
# link; two folders never share a guard.
row src/lock/DiskFolder.cpp 'if (IsProbed(prefix)) return' 'if (false) return' \
    lock_tests $lock 'FolderNamesTest.AShellFolderIsRefusedUnderEveryName*'
row src/lock/DiskFolder.cpp '    if (!index || index == folder.index) return true;' '    if (!index || true) return true;' \
    lock_tests $lock 'FolderNamesTest.ACaseTwin*'
row src/lock/FolderLock.cpp 'if (folder.entry.IsLink()) Fail(text::CannotUnlock' 'if (false) Fail(text::CannotUnlock' \
    lock_tests $lock 'FolderNamesTest.AnUnlockOfALink*'
row src/lock/DiskFolder.cpp '    hex(name, hash);' '    hex(name, 0);' lock_tests $lock 'GuardTest.ASecondOperation*'
# A folder right in a drive root is guarded too (its parent is the root
# folder, not the volume).
row src/lock/DiskFolder.cpp "    return FirstSegment(extended) == std::wstring::npos && !extended.ends_with(L'\\\\') ? extended + L'\\\\' : extended;" \
    "    return extended;" \
    lock_tests $lock 'GuardTest.AFolderRightInADriveRoot*'
# The shell folders' places are read again once the system's record of them
# changed.
row src/lock/KnownFolders.cpp 'if (!fresh_ || WaitForSingleObject(changed_.get(), 0) != WAIT_TIMEOUT) {' 'if (!fresh_) {' \
    lock_tests $lock 'FolderNamesTest.TheUsersShellFolders*'

# The scratch registry stops a test it cannot redirect (here: a scratch key
# path the registry refuses).
row tests/win/ScratchRegistry.cpp 'classes_ = CreateScratch(HKEY_LOCAL_MACHINE, base_ + L"\\classes");' \
    'classes_ = CreateScratch(HKEY_LOCAL_MACHINE, L"\\" + base_);' ui_tests $ui 'FormsTest.CreatingTheEncryptWindow*'

# The password record: a damaged record opens with no password; a CR alone
# ends a line; another program's dat.ini comes back byte for byte; a record
# that stays behind is reported; a failed write says why.
row src/lock/PasswordRecord.cpp 'if (value.size() % 16 != 0) throw' 'if (false) throw' \
    lock_tests $lock 'FolderLockTest.DamagedRecord*'
row src/platform/core/IniText.cpp "static const Char breaks[] = {'\r', '\n', 0};" "static const Char breaks[] = {'\n', 0};" \
    lock_tests $lock 'FolderLockTest.RecordWithCrLineEnds'
row src/platform/core/IniText.cpp 'if (!last.HasLineEnd() && first > 0) from' 'if (false) from' \
    lock_tests $lock 'FolderLockTest.AnotherProgramsDatIni*'
# A dat.ini or a section 111 that was there before the lock comes back byte
# for byte: an empty or blank file is not deleted, an empty file is not
# written as a new one, a header that was there stays.
row src/platform/IniFile.cpp 'if (!utf16 && IniIsNewText(text.Narrow(), section, key))' 'if (narrow.empty())' \
    lock_tests $lock 'FolderLockTest.BlankDatIni*'
row src/platform/core/IniText.cpp 'if (layout.lines.empty()) return newLines;' \
    'if (layout.lines.empty()) return newLines + lineBreak;' lock_tests $lock 'FolderLockTest.BlankDatIni*'
row src/platform/core/IniText.cpp 'Insert(text, layout, section, View<Char>(marked), value)' \
    'Insert(text, layout, section, key, value)' lock_tests $lock 'FolderLockTest.BlankDatIni*'
row src/platform/core/IniText.cpp '? layout.header : layout.entry;' '? layout.header : layout.header;' \
    lock_tests $lock 'FolderLockTest.BlankDatIni*'
row src/lock/FolderLock.cpp '    if (!removed) return' '    if (false) return' ui_tests $ui 'FormsTest.DecryptWorksWithAReadOnlyRecord'
row src/lock/FolderLock.cpp '    if (!removed) return' '    if (false) return' fault_tests $fault 'FaultInjectionTest.OneFileCall*'
row src/platform/IniFile.cpp 'UnableToWrite(UsualPath(fileName_), SystemErrorText(error))' \
    'UnableToWrite(UsualPath(fileName_), std::wstring(0 * error, 0))' lock_tests $lock 'IniFileTest.WriteFailureGivesTheSystemsReason'
row src/platform/Registry.cpp 'FailedToSetData(name, SystemErrorText(status))' 'FailedToSetData(name, std::wstring(0 * status, 0))' \
    shell_tests $shell 'FolderMenuTest.RegisterRaisesWhenTheMenuTextCannotBeWritten'

# Each library-loading protection alone: the process-wide search restricted
# at start-up, and the program's own load of a system DLL by the system
# folder.
row src/app/WinMain.cpp '    RestrictLibrarySearchToSystemFolder();' '' \
    planted_library_tests $planted 'PlantedLibrary.TheRunningProgramSearchesTheSystemFolderOnly'
row src/platform/SystemLibrary.cpp 'LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)' \
    'LoadLibraryExW(fileName, nullptr, 0)' platform_tests $platform 'SystemLibraryTest.*'

# What the user reads: a message box naming a long path without blanks laid
# out to fit the screen; the link line's colour where blue cannot be read.
# (The box too tall for a long path with blanks shows only at larger DPI:
# the configurations of layout_tests hold it.)
row src/platform/ui/Application.cpp 'std::wstring fitted = fits ? text :' 'std::wstring fitted = true ? text :' \
    layout_tests $layout 'WindowLayout.MessageBoxesFitWhateverThePath'
row src/platform/ui/Controls.cpp '{ToRgb(FontColor), ToRgb(GetSysColor(COLOR_HOTLIGHT)), text}' '{ToRgb(FontColor)}' \
    layout_tests $layout 'WindowLayout.LinkLineCanBeReadOnEveryScheme'

cmake --build "$build" >/dev/null 2>&1 || true  # back to the code as it is
exit $failed
