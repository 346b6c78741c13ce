// The "加密/解密文件夹" entry on every folder's context menu in the file
// manager: a verb key under Folder\Shell whose command starts this program
// with the folder's path as its one argument.
#pragma once

// Writes Folder\Shell\devadu (menu text) and Folder\Shell\devadu\command
// (command text) under HKEY_CLASSES_ROOT, or, where that cannot be written,
// under HKEY_CURRENT_USER\Software\Classes. A key that cannot be opened is
// skipped without a word; a value that cannot be written raises Exception.
void RegisterFolderMenu();

// Deletes the entry's key tree from both places (the per-user one first).
// Returns when the entry is gone from both, also when nothing was there; the
// caller reports the removal. When it stays somewhere, raises Exception
// naming that place and the system's reason instead.
void RemoveFolderMenu();
