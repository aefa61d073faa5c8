#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace ui {

struct DialogSnapshot;
struct FileDialogRequest;
struct MessageBoxRequest;

// The transcript: JSON Lines, one object per event, flushed line by line so
// that the host (which shares the file) and outside checks read whole lines.
// Its field names are relied upon outside the library; they do not change
// (fields are only ever added).
//   {"event":"dialog","template":7038,"caption":"...","controls":[...],"pages":[...]}
//   {"event":"page","template":7063,"caption":"...","controls":[...],"dialog":7055}
//   {"event":"dialog_end","template":7038,"caption":"...","controls":[...],"pages":[...],"code":2}
//   {"event":"message_box","text":"...","caption":"...","icon":"warning",
//    "buttons":"okcancel","answer":"ok"}
//   {"event":"file_dialog","type":"save","title":"...","filter":[["label","*.txt"]],
//    "folder":"...","extension":"txt","answer":"/full/path" or null}
//   {"event":"result","export":"...","value":...}
class Transcript {
 public:
  Transcript() = default;
  ~Transcript();
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  // Opens the file; append keeps what the host wrote before.
  bool Open(const std::string& path, bool append);
  bool IsOpen() const { return file_ != nullptr; }

  void WriteDialog(const DialogSnapshot& dialog);
  void WriteDialogEnd(const DialogSnapshot& dialog, int code);
  // A page shown inside the running modal dialog dialogTemplate.
  void WritePage(const DialogSnapshot& page, int dialogTemplate);
  void WriteMessageBox(const MessageBoxRequest& box, int answer);
  // answer: the full path chosen, or null for a cancel.
  void WriteFileDialog(const FileDialogRequest& request, const std::string* answer);
  void WriteResult(std::string_view exportName, long long value);
  void WriteResult(std::string_view exportName, std::string_view value);

 private:
  void WriteLine(const std::string& line);
  std::FILE* file_ = nullptr;
};

// JSON pieces. Texts are narrow bytes: valid UTF-8 passes through, any other
// byte above 0x7F is read as Latin-1 and escaped, so every line is valid JSON.
std::string JsonString(std::string_view text);
std::string DialogJson(const DialogSnapshot& dialog, std::string_view event);

// Names used in the transcript and by the step language.
std::string_view AnswerName(int answer);   // "ok", "cancel", "yes", "no", "retry"
std::string_view IconName(unsigned type);  // "error", "warning", ...
std::string_view ButtonsName(unsigned type);

}  // namespace ui
