#pragma once

#include <string>
#include <string_view>

// The command-file route: the first enabled port of the command-folder kind
// in the settings' port table names the folder the communications server
// reads.

// The row (0-31) of that port with its path text as the settings hold it
// (backslashes and all), or -1 when there is none.
int FindCommandFolderPort(std::string& path);

// The folder the file route writes into: the path with its trailing
// backslashes removed, cut after its last remaining backslash, then "cmd";
// a path without a backslash comes back unchanged (C:\srv\in\ gives
// C:\srv\cmd).
std::string CommandFolderText(std::string_view path);
