#pragma once

#include <string>

// A location's memo file: a 132-byte head (bytes 0-127 zero, the int32 at
// 128 the file's length), then the text with its NUL. Written whole.
inline constexpr int kMemoHeadSize = 132;
// 0 written, 255 not. A null text writes the head alone.
int WriteMemoFile(const std::string& path, const char* text);
