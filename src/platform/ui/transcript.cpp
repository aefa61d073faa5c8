/*
 * Writes one JSON object per line for each event in the dialogs: dialogs shown and ended, pages,
 * message boxes, file dialogs and exported results. `DialogJson` builds a dialog object without
 * its closing brace. Each `Write` method appends its own fields and then closes it. `WriteLine`
 * flushes every line, so the file holds every event written so far.
 */
#include "platform/ui/transcript.h"

#include "platform/text.h"
#include "platform/ui/driver.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

namespace ui {

namespace {

// Checks the whole string against UTF-8 lead-byte ranges. Lead bytes 0x80–0xC1 and 0xF5–0xFF are
// refused, and each lead needs its continuation bytes of the form 10xxxxxx. For example, C3 A9
// passes, while a lone C3 fails.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    // The last continuation byte must lie inside the string: a two-byte lead at the last index
    // gives i + 1 == size and fails.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

std::string Bool(bool b) {
  return b ? "true" : "false";
}

template <typename T, typename Write>
std::string JsonArray(const std::vector<T>& values, Write write) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + write(values[i]);
  return out + "]";
}

// Every control carries every field, so that checks outside the library can
// read any of them: "checked" is false and "items" empty where a kind has none.
std::string ControlJson(const ControlState& c) {
  // "checked" and "indeterminate" stay false for a control without a check box, whatever its
  // `checked` value holds.
  std::string out = "{\"id\":" + std::to_string(c.id) + ",\"kind\":" + JsonString(KindName(c.kind)) +
                    ",\"text\":" + JsonString(c.text) + ",\"enabled\":" + Bool(c.enabled) +
                    ",\"visible\":" + Bool(c.visible) +
                    ",\"checked\":" + Bool(c.hasCheck && c.checked == BST_CHECKED) +
                    ",\"indeterminate\":" + Bool(c.hasCheck && c.checked == BST_INDETERMINATE) +
                    ",\"read_only\":" + Bool(c.readOnly) + ",\"default\":" + Bool(c.isDefault) +
                    ",\"focused\":" + Bool(c.focused) + ",\"page\":" + std::to_string(c.page);
  out += ",\"items\":[";
  bool first = true;
  // List views and grids write each row as an array of cells. Other kinds write plain item
  // strings, so "items" holds either strings or arrays.
  if (c.kind == Kind::ListView || c.kind == Kind::Grid) {
    for (const auto& row : c.rows) {
      out += first ? "[" : ",[";
      first = false;
      bool firstCell = true;
      for (const auto& cell : row) {
        out += (firstCell ? "" : ",") + JsonString(cell);
        firstCell = false;
      }
      out += "]";
    }
  } else {
    for (const auto& item : c.items) {
      out += (first ? "" : ",") + JsonString(item);
      first = false;
    }
  }
  // "selected" is -1 for a control without items, whatever its field holds.
  out += "],\"selected\":" + std::to_string(c.hasItems ? c.selected : -1);
  out += ",\"data\":" + JsonArray(c.itemData, [](std::intptr_t d) { return std::to_string(d); });
  out += ",\"item_states\":" + JsonArray(c.itemStates, [](std::uint32_t marks) {
           return JsonArray(ItemStateNames(marks), [](std::string_view name) { return JsonString(name); });
         });
  out += ",\"columns\":" + JsonArray(c.columns, [](const std::string& h) { return JsonString(h); });
  // Controls without a position write 0 and an empty range, so the fields are always present.
  out += ",\"position\":" + std::to_string(c.hasPosition ? c.position : 0);
  out += ",\"range\":" + (c.hasPosition ? "[" + std::to_string(c.lower) + "," + std::to_string(c.upper) + "]"
                                        : std::string("[]"));
  out += ",\"cells\":" + JsonArray(c.cells, [](const std::vector<GridCellState>& row) {
           return JsonArray(row, [](const GridCellState& cell) {
             return "{\"text\":" + JsonString(cell.text) + ",\"image\":" + std::to_string(cell.image) +
                    ",\"colour\":" + std::to_string(cell.colour) + ",\"data\":" + std::to_string(cell.data) + "}";
           });
         });
  // "focus_cell" is empty unless both the row and the column are zero or more.
  out += ",\"focus_cell\":" + (c.focusRow >= 0 && c.focusColumn >= 0
                                   ? "[" + std::to_string(c.focusRow) + "," + std::to_string(c.focusColumn) + "]"
                                   : std::string("[]"));
  return out + "}";
}

}  // namespace

std::string JsonString(std::string_view text) {
  const bool utf8 = IsValidUtf8(text);
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8)) {
          out += ::text::Format("\\u%04x", static_cast<unsigned>(c));
        } else {
          out += ch;
        }
    }
  }
  out += "\"";
  return out;
}

// The object is left open so callers can add fields; every caller must append the closing brace.
std::string DialogJson(const DialogSnapshot& dialog, std::string_view event) {
  std::string out = "{\"event\":" + JsonString(event) + ",\"template\":" + std::to_string(dialog.templateId) +
                    ",\"caption\":" + JsonString(dialog.caption) + ",\"controls\":[";
  bool first = true;
  for (const auto& c : dialog.controls) {
    out += (first ? "" : ",") + ControlJson(c);
    first = false;
  }
  out += "],\"pages\":" + JsonArray(dialog.pages, [](const PageState& p) {
           return "{\"template\":" + std::to_string(p.templateId) + ",\"caption\":" + JsonString(p.caption) +
                  "}";
         });
  return out;
}

std::string_view AnswerName(int answer) {
  // Any answer code not listed, 0 included, is written as "none".
  switch (answer) {
    case IDOK:
      return "ok";
    case IDCANCEL:
      return "cancel";
    case IDYES:
      return "yes";
    case IDNO:
      return "no";
    case IDRETRY:
      return "retry";
    case IDABORT:
      return "abort";
    case IDIGNORE:
      return "ignore";
    default:
      return "none";
  }
}

std::string_view IconName(unsigned type) {
  // Only the icon bits are compared, so the button bits in the same type do not affect the name.
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return "error";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONINFORMATION:
      return "information";
    case MB_ICONQUESTION:
      return "question";
    default:
      return "none";
  }
}

std::string_view ButtonsName(unsigned type) {
  // `MB_OK` and every button set not listed are written as "ok".
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return "okcancel";
    case MB_YESNO:
      return "yesno";
    case MB_YESNOCANCEL:
      return "yesnocancel";
    case MB_RETRYCANCEL:
      return "retrycancel";
    default:
      return "ok";
  }
}

Transcript::~Transcript() {
  if (file_) std::fclose(file_);
}

bool Transcript::Open(const std::string& path, bool append) {
  // Reopening closes the file already open. Append mode keeps earlier lines; otherwise the file
  // starts empty.
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
  return file_ != nullptr;
}

void Transcript::WriteLine(const std::string& line) {
  // Without an open file, lines are dropped silently, so a transcript is optional for every
  // caller.
  if (!file_) return;
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

void Transcript::WriteDialog(const DialogSnapshot& dialog) {
  // Closes the object that `DialogJson` left open; the methods below add their own field before
  // closing it.
  WriteLine(DialogJson(dialog, "dialog") + "}");
}

void Transcript::WriteDialogEnd(const DialogSnapshot& dialog, int code) {
  WriteLine(DialogJson(dialog, "dialog_end") + ",\"code\":" + std::to_string(code) + "}");
}

void Transcript::WritePage(const DialogSnapshot& page, int dialogTemplate) {
  WriteLine(DialogJson(page, "page") + ",\"dialog\":" + std::to_string(dialogTemplate) + "}");
}

// A null answer is written as JSON null.
void Transcript::WriteFileDialog(const FileDialogRequest& request, const std::string* answer) {
  WriteLine("{\"event\":\"file_dialog\",\"type\":" + JsonString(request.save ? "save" : "open") +
            ",\"title\":" + JsonString(request.title) + ",\"filter\":" +
            JsonArray(request.filter,
                      [](const FileFilter& g) {
                        return "[" + JsonString(g.label) + "," + JsonString(g.patterns) + "]";
                      }) +
            ",\"folder\":" + JsonString(request.initialFolder) +
            ",\"extension\":" + JsonString(request.defaultExtension) +
            ",\"answer\":" + (answer ? JsonString(*answer) : std::string("null")) + "}");
}

void Transcript::WriteMessageBox(const MessageBoxRequest& box, int answer) {
  WriteLine("{\"event\":\"message_box\",\"text\":" + JsonString(box.text) +
            ",\"caption\":" + JsonString(box.caption) + ",\"icon\":" + JsonString(IconName(box.type)) +
            ",\"buttons\":" + JsonString(ButtonsName(box.type)) +
            ",\"answer\":" + JsonString(AnswerName(answer)) + "}");
}

void Transcript::WriteResult(std::string_view exportName, long long value) {
  WriteLine("{\"event\":\"result\",\"export\":" + JsonString(exportName) +
            ",\"value\":" + std::to_string(value) + "}");
}

void Transcript::WriteResult(std::string_view exportName, std::string_view value) {
  WriteLine("{\"event\":\"result\",\"export\":" + JsonString(exportName) + ",\"value\":" + JsonString(value) +
            "}");
}

}  // namespace ui
