/*
 * Asks the current driver for a file name, makes the answer a full path and checks it against the
 * request's flags, asking again after each refusal. The constructor fills a FileDialogRequest,
 * parsing the filter text into groups. DoModal brackets the driver call with EnterMessageBox,
 * LeaveMessageBox and a CallbackScope, records every answer, and keeps only the accepted path for
 * the Get accessors. Refusals are shown to the user in message boxes owned by the request's owner.
 */
#include "platform/ui/file_dialog.h"

#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "platform/ui/account.h"
#include "platform/ui/driver.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window.h"

namespace ui {

namespace fs = std::filesystem;

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<FileFilter> out;
  std::size_t pos = 0;
  while (pos < filter.size()) {
    const std::size_t bar = filter.find('|', pos);
    // With no further bar the npos length takes the rest of the text; for "Text|*.txt||" the first
    // group is "Text" with "*.txt", then the empty label before the last bar ends the loop.
    const std::string_view label = filter.substr(pos, bar == std::string_view::npos ? bar : bar - pos);
    // "||" ends the list.
    if (label.empty()) break;
    FileFilter group{std::string(label), {}};
    if (bar != std::string_view::npos) {
      const std::size_t next = filter.find('|', bar + 1);
      group.patterns =
          std::string(filter.substr(bar + 1, next == std::string_view::npos ? next : next - bar - 1));
      pos = next == std::string_view::npos ? filter.size() : next + 1;
    } else {
      // A final label with no bar after it becomes a group with empty patterns.
      pos = filter.size();
    }
    out.push_back(std::move(group));
  }
  return out;
}

FileDialog::FileDialog(bool save, std::string_view defaultExtension, std::string_view fileName,
                       std::uint32_t flags, std::string_view filter, Window* parent) {
  request_.save = save;
  request_.defaultExtension = std::string(defaultExtension);
  request_.fileName = std::string(fileName);
  request_.flags = flags;
  request_.filter = ParseFileFilter(filter);
  request_.owner = parent ? parent->GetSafeHwnd() : kNoWindow;
}

void FileDialog::SetInitialFolder(std::string_view folder) {
  request_.initialFolder = platform::files::NativePath(folder);
}

std::string FileDialog::GetFileName() const {
  return platform::files::FileNameOf(path_);
}

std::string FileDialog::GetFileExt() const {
  const std::string name = GetFileName();
  const auto dot = name.rfind('.');
  // Only the last component's last dot counts: "a.tar.gz" gives "gz", a name without a dot gives
  // an empty string.
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string FileDialog::GetFileTitle() const {
  return platform::files::TitleOf(path_);
}

std::string FileDialog::Resolve(std::string_view answer) const {
  fs::path path(platform::files::NativePath(answer));
  std::error_code ec;
  // A relative answer is taken from the initial folder when one is set, otherwise from the current
  // folder.
  if (path.is_relative() && !request_.initialFolder.empty()) path = fs::path(request_.initialFolder) / path;
  if (path.is_relative()) path = fs::current_path(ec) / path;
  std::string out = path.lexically_normal().string();
  // A name typed without an extension gets the default one.
  if (!request_.defaultExtension.empty() && platform::files::FileNameOf(out).find('.') == std::string::npos) {
    out += "." + request_.defaultExtension;
  }
  return out;
}

bool FileDialog::Refuses(const std::string& path) const {
  std::error_code ec;
  const std::string caption = !request_.title.empty() ? request_.title : (request_.save ? "Save As" : "Open");
  const std::string name = platform::files::FileNameOf(path);
  const std::string folder = platform::files::FolderOf(path);
  // The checks run in this order and the first that applies decides: a folder, a missing parent
  // folder, a missing file, then the replace question.
  if (fs::is_directory(path, ec)) {
    MessageBox(request_.owner, path + "\nis a folder. Choose a file.", caption, MB_OK | MB_ICONWARNING);
    return true;
  }
  if ((request_.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() &&
      !fs::is_directory(folder, ec)) {
    MessageBox(request_.owner, "The folder " + folder + " is not there.\nChoose another one.", caption,
               MB_OK | MB_ICONWARNING);
    return true;
  }
  const bool exists = fs::exists(path, ec);
  if ((request_.flags & OFN_FILEMUSTEXIST) && !exists) {
    MessageBox(request_.owner, "The file " + name + " is not there.\nChoose another one.", caption,
               MB_OK | MB_ICONWARNING);
    return true;
  }
  if (request_.save && (request_.flags & OFN_OVERWRITEPROMPT) && exists) {
    // Any answer but IDYES refuses the path, so the driver is asked again.
    return MessageBox(request_.owner, name + " exists already.\nReplace it?", caption,
                      MB_YESNO | MB_ICONWARNING) != IDYES;
  }
  return false;
}

int FileDialog::DoModal() {
  // Clearing first means a cancelled dialog leaves GetPathName empty.
  path_.clear();
  // Each refused answer asks the driver again, as the dialog stays open.
  for (;;) {
    std::optional<std::string> answer;
    detail::EnterMessageBox();
    {
      CallbackScope scope;
      answer = CurrentDriver().AnswerFileDialog(request_);
    }
    detail::LeaveMessageBox();
    // An empty answer is recorded as an empty path and asked again; no answer at all is recorded
    // with a null path and cancels.
    const std::string path = answer && !answer->empty() ? Resolve(*answer) : std::string();
    RecordFileDialog(request_, answer ? &path : nullptr);
    if (!answer) return IDCANCEL;
    if (path.empty() || Refuses(path)) continue;
    path_ = path;
    return IDOK;
  }
}

std::string DescribeFileDialog(const FileDialogRequest& request) {
  std::string out = std::string("file dialog (") + (request.save ? "save" : "open") + ") \"" +
                    (request.title.empty() ? (request.save ? "Save As" : "Open") : request.title) + "\"\n";
  if (!request.initialFolder.empty()) out += "  folder: " + request.initialFolder + "\n";
  for (const auto& group : request.filter) out += "  filter: " + group.label + " [" + group.patterns + "]\n";
  if (!request.defaultExtension.empty()) out += "  default extension: " + request.defaultExtension + "\n";
  if (!request.fileName.empty()) out += "  name: " + request.fileName + "\n";
  return out;
}

}  // namespace ui
