// Where this program's own file lies.
#pragma once

#include <string>

// Full path of the running program's file, at any length; empty if the
// system cannot tell it.
std::wstring ProgramPath();
