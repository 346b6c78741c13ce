// folderlock_demo: the main job of folderlock.exe shown for real, step by
// step, with the end-to-end tests' driver: a demo folder is locked through
// the encrypt window and unlocked through the decrypt window (a wrong
// password first), and the disk is checked after each step.
//
//   folderlock_demo EXE [--pictures] [--pause MS]
//
// Each step prints one line "[n/10] what happened" when it has held. On a
// failure the tool prints "FAILED [n/10] step: reason" and exits with the
// step's number; 0 when every step held. The last line is always "END code",
// so that a reader of the output knows the tool is done even while Wine keeps
// the pipe open.
//
// --pictures: whenever a window is worth a picture the tool prints
// "PICTURE name left top right bottom" (screen coordinates of the window and
// its message box) and waits for one line on its standard input, which the
// caller sends once it has captured the screen (scripts/run.sh does so with
// ImageMagick's import: Wine's own screen capture comes back blank).
// --pause MS: waits that long after each step, so that a person can follow.
//
// The demo folder is C:\Demo\照片 on the Wine prefix's drive C; C:\Demo is
// made afresh at the start and left unlocked at the end.
#include "cipher/DES.h"
#include "e2e/Driving.h"  // <windows.h> first
#include "e2e/Disk.h"
#include "e2e/Program.h"
#include "win/TestFolders.h"

#include <bcrypt.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring kDemoRoot = L"C:\\Demo";
const std::wstring kFolder = kDemoRoot + L"\\照片";
const std::wstring kLockedFolder = kFolder + L".";
const std::wstring kFileName = L"假期.txt";
const std::wstring kPassword = L"海边2026";
const std::wstring kWrongPassword = L"海边2025";
constexpr char kRecordKey[] = "TORVAN";  // the program's fixed record key

struct Options {
    bool pictures = false;
    DWORD pauseMs = 0;
};

std::string Sha256Hex(const std::string& bytes) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    UCHAR digest[32] = {};
    const bool done = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
                      BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0 &&
                      BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                     static_cast<ULONG>(bytes.size()), 0) == 0 &&
                      BCryptFinishHash(hash, digest, sizeof(digest), 0) == 0;
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!done) throw DriveError(L"SHA-256 is not available");
    std::string hex;
    for (UCHAR byte : digest) {
        char two[3];
        std::snprintf(two, sizeof(two), "%02x", byte);
        hex += two;
    }
    return hex;
}

std::wstring SystemText(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring result = text ? text : L"";
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L'.'))
        result.pop_back();
    return result + L" (error " + std::to_wstring(error) + L")";
}

std::wstring Listing(const std::wstring& dir) {
    std::wstring text;
    for (const std::wstring& name : ListNames(dir)) text += (text.empty() ? L"" : L", ") + name;
    return text.empty() ? L"(nothing)" : text;
}

// The record "[111]\r\nkey=HEX\r\n" taken apart: the hex value; raises when
// the file has another form.
std::string RecordValue(const std::string& record) {
    const std::string head = "[111]\r\nkey=";
    if (record.size() < head.size() + 2 || record.compare(0, head.size(), head) != 0 ||
        record.compare(record.size() - 2, 2, "\r\n") != 0)
        throw DriveError(L"dat.ini does not hold the record [111] key=...: " + Widen(record));
    return record.substr(head.size(), record.size() - head.size() - 2);
}

class Demo {
public:
    explicit Demo(Options options) : options_(options) {}

    int Run() {
        const std::vector<std::pair<std::wstring, std::function<std::wstring()>>> steps = {
            {L"demo folder", [this] { return MakeDemoFolder(); }},
            {L"encrypt window", [this] { return OpenEncrypt(); }},
            {L"password typed twice", [this] { return TypePasswordTwice(); }},
            {L"加密", [this] { return PressEncrypt(); }},
            {L"locked on disk", [this] { return CheckLocked(); }},
            {L"plain open fails", [this] { return CheckPlainOpenFails(); }},
            {L"decrypt window", [this] { return OpenDecrypt(); }},
            {L"wrong password", [this] { return TryWrongPassword(); }},
            {L"right password", [this] { return TryRightPassword(); }},
            {L"unlocked on disk", [this] { return CheckUnlocked(); }},
        };
        for (size_t i = 0; i < steps.size(); ++i) {
            step_ = L"[" + std::to_wstring(i + 1) + L"/" + std::to_wstring(steps.size()) + L"] " + steps[i].first;
            try {
                Print(step_ + L": " + steps[i].second());
            } catch (const std::exception& error) {
                Print(L"FAILED " + step_ + L": " + Widen(error.what()));
                app_.reset();  // ends a program still running
                return End(static_cast<int>(i + 1));
            }
            if (options_.pauseMs) Sleep(options_.pauseMs);
        }
        return End(0);
    }

private:
    static void Print(const std::wstring& line) {
        std::printf("%s\n", Utf8(line).c_str());
        std::fflush(stdout);
    }

    static int End(int code) {
        std::printf("END %d\n", code);
        std::fflush(stdout);
        return code;
    }

    // Hands the rectangle of form (and of a message box over it) to the
    // caller and waits until it has taken its picture.
    void Picture(const char* name, HWND form, HWND box = nullptr) {
        if (!options_.pictures) return;
        Sleep(400);  // let Wine finish painting
        RECT rect{};
        GetWindowRect(form, &rect);
        if (box) {
            RECT boxRect{};
            GetWindowRect(box, &boxRect);
            UnionRect(&rect, &rect, &boxRect);
        }
        std::printf("PICTURE %s %ld %ld %ld %ld\n", name, static_cast<long>(rect.left), static_cast<long>(rect.top),
                    static_cast<long>(rect.right), static_cast<long>(rect.bottom));
        std::fflush(stdout);
        char answer[16];
        if (!std::fgets(answer, sizeof(answer), stdin)) throw DriveError(L"no answer after the picture request");
    }

    // Waits for the message box of the running program and checks its text.
    SeenMessageBox ExpectBox(const std::wstring& text) { return WaitForMessage(*app_, kBoxCaption, text); }

    std::wstring MakeDemoFolder() {
        RemoveTree(kDemoRoot);  // an earlier run's folder, locked or not
        MakeDir(kDemoRoot);
        MakeDir(kFolder);
        std::string content;
        for (int line = 1; line <= 40; ++line)
            content += "Day " + std::to_string(line) + ": " + Utf8(L"海边的假期，阳光很好。") + "\r\n";
        WriteBytes(kFolder + L"\\" + kFileName, content);
        fileBytes_ = ReadBytes(kFolder + L"\\" + kFileName);
        return kFolder + L" holds " + kFileName + L", " + std::to_wstring(fileBytes_.size()) + L" bytes, SHA-256 " +
               Widen(Sha256Hex(fileBytes_).substr(0, 16)) + L"…";
    }

    std::wstring OpenEncrypt() {
        app_ = std::make_unique<DrivenProcess>(FolderLockExe(), std::vector<std::wstring>{kFolder});
        encrypt_ = OpenEncryptWindow(*app_);
        Picture("1-encrypt-window", encrypt_.form);
        return L"\"" + WindowText(encrypt_.form) + L"\" opened on " + kFolder;
    }

    std::wstring TypePasswordTwice() {
        SetText(encrypt_.first, kPassword);
        SetText(encrypt_.second, kPassword);
        Picture("2-password-typed", encrypt_.form);
        return L"\"" + kPassword + L"\" in 输入密码 and 确认密码";
    }

    std::wstring PressEncrypt() {
        Click(ChildByText(encrypt_.form, L"Button", L"加密"));
        const SeenMessageBox box = ExpectBox(L"文件夹添加密码成功，请牢记您的密码！");
        Picture("3-locked-message", encrypt_.form, box.window);
        PressOk(box);
        const DWORD code = app_->WaitForExit();
        app_.reset();
        if (code != 0) throw DriveError(L"the program ended with code " + std::to_wstring(code));
        return L"\"" + box.text + L"\", OK, the program ended";
    }

    std::wstring CheckLocked() {
        const std::vector<std::wstring> names = ListNames(kDemoRoot);
        if (names != std::vector<std::wstring>{L"照片."})
            throw DriveError(kDemoRoot + L" lists " + Listing(kDemoRoot) + L", not 照片.");
        record_ = ReadBytes(kLockedFolder + L"\\dat.ini");
        const std::string value = RecordValue(record_);
        if (DesDecryptHex(value, kRecordKey) != Cp936(kPassword))
            throw DriveError(L"the record " + Widen(value) + L" does not hold the password");
        return kDemoRoot + L" lists 照片. ; its dat.ini holds [111] key=" + Widen(value);
    }

    // What the file manager does when the folder is opened: list it by its
    // name as shown. Windows drops the final "." of such a path, so the
    // listing looks for 照片, which is not there.
    std::wstring CheckPlainOpenFails() {
        WIN32_FIND_DATAW data;
        const std::wstring pattern = kLockedFolder + L"\\*";
        HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            FindClose(find);
            throw DriveError(L"listing " + pattern + L" worked: the folder is open to anyone");
        }
        const DWORD listError = GetLastError();
        const std::wstring file = kLockedFolder + L"\\" + kFileName;
        HANDLE opened =
            CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened != INVALID_HANDLE_VALUE) {
            CloseHandle(opened);
            throw DriveError(L"opening " + file + L" worked: the file is open to anyone");
        }
        return L"listing " + kLockedFolder + L" fails: " + SystemText(listError) + L"; so does opening " + kFileName;
    }

    std::wstring OpenDecrypt() {
        app_ = std::make_unique<DrivenProcess>(FolderLockExe(), std::vector<std::wstring>{kLockedFolder});
        decrypt_ = OpenDecryptWindow(*app_, &decryptEdit_);
        if (app_->Window(kEncryptCaption, true)) throw DriveError(L"the encrypt window is shown too");
        Picture("4-decrypt-window", decrypt_);
        return L"\"" + WindowText(decrypt_) + L"\" opened on " + kLockedFolder;
    }

    std::wstring TryWrongPassword() {
        SetText(decryptEdit_, kWrongPassword);
        Click(ChildByText(decrypt_, L"Button", L"解密"));
        const SeenMessageBox box = ExpectBox(L"您输入的密码错误，请重新输入密码！");
        Picture("5-wrong-password", decrypt_, box.window);
        PressOk(box);
        if (ListNames(kDemoRoot) != std::vector<std::wstring>{L"照片."} ||
            ReadBytes(kLockedFolder + L"\\dat.ini") != record_)
            throw DriveError(L"after a wrong password " + kDemoRoot + L" lists " + Listing(kDemoRoot) +
                             L" (expected 照片. with its record as before)");
        return L"\"" + kWrongPassword + L"\": \"" + box.text + L"\"; the folder stays locked";
    }

    std::wstring TryRightPassword() {
        SetText(decryptEdit_, kPassword);
        Click(ChildByText(decrypt_, L"Button", L"解密"));
        const SeenMessageBox box = ExpectBox(L"文件夹解密成功！");
        Picture("6-unlocked-message", decrypt_, box.window);
        PressOk(box);
        const DWORD code = app_->WaitForExit();
        app_.reset();
        if (code != 0) throw DriveError(L"the program ended with code " + std::to_wstring(code));
        return L"\"" + kPassword + L"\": \"" + box.text + L"\", OK, the program ended";
    }

    std::wstring CheckUnlocked() {
        if (ListNames(kDemoRoot) != std::vector<std::wstring>{L"照片"})
            throw DriveError(kDemoRoot + L" lists " + Listing(kDemoRoot) + L", not 照片");
        if (ListNames(kFolder) != std::vector<std::wstring>{kFileName})
            throw DriveError(kFolder + L" holds " + Listing(kFolder) + L", not only " + kFileName);
        const std::string now = ReadBytes(kFolder + L"\\" + kFileName);
        if (now != fileBytes_) throw DriveError(kFileName + L" has changed");
        return kDemoRoot + L" lists 照片 ; it holds only " + kFileName + L", SHA-256 " +
               Widen(Sha256Hex(now).substr(0, 16)) + L"… unchanged";
    }

    Options options_;
    std::wstring step_;
    std::unique_ptr<DrivenProcess> app_;
    EncryptWindow encrypt_{};
    HWND decrypt_ = nullptr;
    HWND decryptEdit_ = nullptr;
    std::string fileBytes_;
    std::string record_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    std::vector<std::wstring> rest;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--pictures")
            options.pictures = true;
        else if (arg == L"--pause" && i + 1 < argc)
            options.pauseMs = static_cast<DWORD>(_wtoi(argv[++i]));
        else
            rest.push_back(arg);
    }
    if (rest.size() != 1) {
        std::fprintf(stderr, "usage: folderlock_demo EXE [--pictures] [--pause MS]\n");
        return 100;
    }
    FolderLockExe() = WindowsPath(rest[0]);
    return Demo(options).Run();
}
