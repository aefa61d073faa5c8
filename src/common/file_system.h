#pragma once

#include <string>

// File-system helpers of the library: paths may come in the suite's own form
// ("C:\data\zone", "\\server\share\data") and are mapped once here.

// Makes every missing folder of an absolute folder path. 0 when the folder
// exists afterwards (path then holds the folder's native path when it was
// made); 253 when a folder cannot be made (a file in the way, an unmapped
// share, a refused make); 254 for an unmapped drive; 255 for a path whose
// last name has an extension or a relative path. The current folder is never
// changed.
int CreateFolderPath(std::string& path);
// Removes the folder when it is empty.
void RemoveFolder(const std::string& path);
// 1 when the file is gone (or, looking first, was not there), 0 when the
// delete failed.
int DeleteFileIfPresent(const std::string& path, bool lookFirst);
// 0 when copied (the copy is writable even from a read-only source), 255 when not.
int CopyFileWritable(const std::string& source, const std::string& target);
// Nonzero when the file exists; a read-only file is made writable.
int ClearReadOnly(const std::string& path);
int FileExists(const std::string& path);
