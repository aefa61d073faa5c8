// The pure parts of the firmware search: page dumps and the version list
// of update file names.
#include <algorithm>
#include <cctype>

#include "comms_dialogs/firmware_check.h"
#include "platform/text.h"

namespace {

struct Version {
  int major = 0;
  int minor = 0;
  auto operator<=>(const Version&) const = default;
};

}  // namespace

// Every non-hex character, separators included, becomes a blank first, so rows, labels and values
// are split on blanks alone.
std::vector<std::uint8_t> ParseHexDump(std::string_view dump, std::uint32_t page) {
  std::string text(dump);
  for (char& c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) c = ' ';
  std::vector<std::uint8_t> out;
  // A page is sixteen rows of sixteen; a row label has one digit for its row.
  for (unsigned row = 0; row < 16; ++row) {
    // Page 0x105 and row 2 give the label "0520". Each label is searched from the start of the
    // text, and its first occurrence is used.
    const std::string label = text::Format("%02X%X0", page & 0xFF, row);
    std::size_t at = text.find(label);
    if (at == std::string::npos) break;
    at = text.find(' ', at);
    if (at == std::string::npos) break;
    // The first value follows the blanks after the label.
    at = text.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    int values = 0;
    for (; values < 16; ++values) {
      // Values are expected three characters apart, two digits and a blank. Blanks at the expected
      // spot are skipped, and the value runs to the next blank.
      std::size_t p = at + 3 * static_cast<std::size_t>(values);
      while (p < text.size() && text[p] == ' ') ++p;
      unsigned value = 0;
      std::size_t digits = 0;
      while (p < text.size() && text[p] != ' ') {
        value = (value << 4) | static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(text[p]))
                                                         ? text[p] - '0'
                                                         : (std::toupper(static_cast<unsigned char>(text[p])) - 'A' + 10));
        ++p;
        ++digits;
      }
      if (digits == 0) break;
      // A value with more than two hex digits keeps only its low byte.
      out.push_back(static_cast<std::uint8_t>(value));
    }
    // A row with fewer than sixteen values ends the dump after its values have been kept; later
    // rows are not read.
    if (values < 16) break;
  }
  return out;
}

// The first uppercase 'V' splits the name. For "ABC123V3_19.upd" the prefix is "ABC123", the
// version text "V3_19" (ending at the '.'), major 3 and minor 19. A name without 'V' is ignored.
void AddFirmwareVersion(const std::string& fileName, FirmwareVersionList& list) {
  const std::size_t v = fileName.find('V');
  if (v == std::string::npos) return;
  const std::string prefix = fileName.substr(0, v);
  std::size_t end = v + 1;
  while (end < fileName.size() && (std::isdigit(static_cast<unsigned char>(fileName[end])) || fileName[end] == '_'))
    ++end;
  const std::string versionText = fileName.substr(v, end - v);
  auto number = [&](std::size_t from) {
    int n = 0;
    while (from < end && std::isdigit(static_cast<unsigned char>(fileName[from])))
      n = std::min(n * 10 + (fileName[from++] - '0'), 1000000);
    return n;
  };
  const int major = number(v + 1);
  const std::size_t underscore = versionText.find('_');
  // With no underscore, as in "V4", the minor is 0.
  const int minor = underscore == std::string::npos ? 0 : number(v + underscore + 1);

  auto node = std::find_if(list.begin(), list.end(), [&](const auto& n) { return n.prefix == prefix; });
  if (node == list.end()) {
    // The key is the first six characters of the whole name, so a prefix shorter than six
    // characters takes part of the version text into it. A new node starts at -1.-1, so the first
    // version found always replaces it.
    list.push_back({fileName.substr(0, 6), prefix, {}, -1, -1});
    node = list.end() - 1;
  }
  // Only a strictly newer version replaces the node's version; of two equal versions, the text
  // seen first stays.
  if (Version{node->major, node->minor} < Version{major, minor}) {
    node->major = major;
    node->minor = minor;
    node->versionText = versionText;
  }
}

// A node with prefix "ABC123" and version "V3_19" gives "Latest Firmware Files
// (ABC123V3_19*.upd)|ABC123V3_19*.upd|Firmware Files (ABC123*.upd)|ABC123*.upd|".
std::string BuildFirmwareFilter(FirmwareVersionList& list) {
  std::string latest;
  for (const FirmwareVersionNode& n : list) {
    if (n.versionText.empty()) continue;
    if (!latest.empty()) latest += ';';
    latest += n.prefix + n.versionText + "*.upd";
  }
  std::string families;
  std::string familyLabel = "Firmware Files (";
  for (const FirmwareVersionNode& n : list) {
    // A key is added only if it does not already appear anywhere in the label text, which drops
    // duplicate keys across nodes.
    if (familyLabel.find(n.key) != std::string::npos) continue;
    if (!families.empty()) {
      families += ';';
      familyLabel += ';';
    }
    families += n.key + "*.upd";
    familyLabel += n.key + "*.upd";
  }
  std::string filter;
  if (!latest.empty()) filter += "Latest Firmware Files (" + latest + ")|" + latest + "|";
  if (!families.empty()) filter += familyLabel + ")|" + families + "|";
  list.clear();
  return filter;
}
