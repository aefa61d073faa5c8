#pragma once

#include <string>
#include <string_view>

#include "platform/net.h"

// What the command post and the export post share: the address rules, the
// reading of a one-line file and the judging of a reply.

// The address trimmed of white space at both ends, then of trailing '/' and
// then of trailing '\' characters.
std::string TrimWebAddress(std::string_view address);

// Server, port and TLS of a lower-cased address: after "http://" port 80,
// after "https://" port 443 with TLS, else the whole text on port 80; the
// server ends before its first '/'. path is the rest of the request
// address after the server ("/" when nothing follows).
platform::net::HttpServer ServerOfAddress(std::string_view lowerAddress, std::string& path);

// Whether a reply says the message arrived: its first 20 characters,
// lower-cased, begin (after blanks) with "ok" followed by the end, a blank
// or a line end. "not ok" is a refusal.
bool ReplyIsOk(std::string_view body);

// The first line of a text file (the whole of a one-line file); false when
// the file cannot be opened or holds nothing.
bool ReadFirstLine(const std::string& path, std::string& line);
