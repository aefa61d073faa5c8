/*
 * Runs a python3 one-liner through popen, gathers everything it prints and splits that output back
 * into rows of items. A failed launch or a nonzero exit becomes a test failure, and the function
 * returns the rows parsed so far.
 */
#pragma once

// Reads a CSV file with Python's csv module, item by item: an independent
// reader of what the library writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace python_csv {

using Rows = std::vector<std::vector<std::string>>;

inline Rows Read(const std::string& path) {
  // Python joins the items of a row with 0x1F and ends each row with 0x1E. Commas, quotes and
  // newlines inside fields therefore come back without any escaping to undo.
  const std::string command =
      "python3 -c 'import csv,sys\n"
      "with open(sys.argv[1], newline=\"\", encoding=\"latin-1\") as f:\n"
      "  for row in csv.reader(f):\n"
      "    sys.stdout.write(\"\\x1f\".join(row) + \"\\x1e\")' '" +
      path + "'";
  Rows rows;
  FILE* p = ::popen(command.c_str(), "r");
  EXPECT_NE(p, nullptr);
  if (!p) return rows;
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << "python3 could not read " << path;
  std::vector<std::string> row;
  std::string item;
  // Only a 0x1E completes a row, so an empty file gives no rows.
  for (char c : out) {
    if (c == '\x1f') {
      row.push_back(item);
      item.clear();
    } else if (c == '\x1e') {
      row.push_back(item);
      item.clear();
      rows.push_back(row);
      row.clear();
    } else {
      item += c;
    }
  }
  return rows;
}

}  // namespace python_csv
