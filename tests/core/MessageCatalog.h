// Every message box a user of folderlock.exe can meet: its text as shown,
// with "…" where the program puts a path, a name, a number or the system's
// reason; its caption; its icon; and whether only a path typed on a command
// line (never the folder menu) leads to it. The texts come from the modules'
// text tables, so a changed text changes its row; the guide test holds the
// user guide against these rows.
//
// A new or changed message box gets its row here, and the guide gets its
// text, in the same commit.
#pragma once

#include <string>
#include <vector>

enum class BoxIcon { Information, Warning, Error };

struct CatalogBox {
    std::wstring text;
    std::wstring caption;
    BoxIcon icon;
    bool commandLineOnly;
};

// What stands for each part that varies.
inline constexpr wchar_t kPlaceholder[] = L"…";

std::vector<CatalogBox> MessageCatalog();

// The row of the catalog that a box shown with this text, caption and icon
// is an instance of (each placeholder standing for one or more characters),
// or nullptr: a box the catalog, and so the guide, does not know.
const CatalogBox* FindInCatalog(const std::wstring& text, const std::wstring& caption, BoxIcon icon);
