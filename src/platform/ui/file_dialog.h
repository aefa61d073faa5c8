#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_types.h"

// The open and save file dialogs. The driver answers them with a name (or
// cancels); the dialog makes the name a full path, adds the default
// extension and asks before an existing file is replaced. The process's
// current folder is never changed.
namespace ui {

class Window;

// Option flags, with the values the library's code has always passed.
constexpr std::uint32_t OFN_READONLY = 0x00000001;
constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;  // save: ask before replacing a file
constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr std::uint32_t OFN_NOCHANGEDIR = 0x00000008;  // nothing here changes the folder anyway
constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;

// One group of a filter text: its label and its patterns ("*.upd;*.hex").
struct FileFilter {
  std::string label;
  std::string patterns;
  bool operator==(const FileFilter&) const = default;
};
// Splits a filter text "Label|*.a;*.b|Label 2|*.c||" into its groups; a label
// without a pattern part keeps an empty pattern.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

// What the driver is asked.
struct FileDialogRequest {
  bool save = false;
  std::string title;  // empty: the driver shows "Open" or "Save As"
  std::vector<FileFilter> filter;
  std::string defaultExtension;  // without the dot
  std::string initialFolder;     // as the program gave it ('\' already turned into '/')
  std::string fileName;          // the name offered at first
  std::uint32_t flags = 0;
  Handle owner = kNoWindow;
};

// The dialog as the program uses it: set up, DoModal, read the path.
class FileDialog {
 public:
  virtual ~FileDialog() = default;

  void SetTitle(std::string_view title) { request_.title = std::string(title); }
  // Relative names the user gives are taken from this folder ('\' allowed).
  void SetInitialFolder(std::string_view folder);
  const FileDialogRequest& Request() const { return request_; }

  // IDOK with a path chosen, or IDCANCEL.
  int DoModal();
  std::string GetPathName() const { return path_; }  // full path
  std::string GetFileName() const;                   // the last component
  std::string GetFileExt() const;                    // the extension, without the dot
  std::string GetFileTitle() const;                  // the name without its extension

 protected:
  FileDialog(bool save, std::string_view defaultExtension, std::string_view fileName, std::uint32_t flags,
             std::string_view filter, Window* parent);

 private:
  // The driver's answer as a full path with the default extension.
  std::string Resolve(std::string_view answer) const;
  // Shows why the path cannot be taken and returns true, or returns false.
  bool Refuses(const std::string& path) const;

  FileDialogRequest request_;
  std::string path_;
};

class OpenFileDialog : public FileDialog {
 public:
  explicit OpenFileDialog(std::string_view defaultExtension = {}, std::string_view fileName = {},
                          std::uint32_t flags = OFN_HIDEREADONLY, std::string_view filter = {},
                          Window* parent = nullptr)
      : FileDialog(false, defaultExtension, fileName, flags, filter, parent) {}
};

class SaveFileDialog : public FileDialog {
 public:
  explicit SaveFileDialog(std::string_view defaultExtension = {}, std::string_view fileName = {},
                          std::uint32_t flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                          std::string_view filter = {}, Window* parent = nullptr)
      : FileDialog(true, defaultExtension, fileName, flags, filter, parent) {}
};

// The request as lines of text, for people (console, failures).
std::string DescribeFileDialog(const FileDialogRequest& request);

}  // namespace ui
