#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace ui {

class Dialog;
struct DialogSnapshot;
struct FileDialogRequest;
struct MessageBoxRequest;
struct Step;

// A short account of a run for people, in the terminal's own words: each
// dialog and page as it comes (template and caption; a page without a
// caption by the first text it shows), each step a script
// takes, each message box with its text and answer, each file dialog with
// its answer, each dialog's end. Dialogs opened from a dialog are indented
// under it. No line is longer than kWidth; longer texts are wrapped.
class Account {
 public:
  static constexpr std::size_t kWidth = 120;

  explicit Account(std::ostream& out) : out_(out) {}

  void DialogShown(const DialogSnapshot& dialog);
  void PageShown(const DialogSnapshot& page);
  void DialogEnded(const DialogSnapshot& dialog, int code);
  // A step taken on the active dialog; a button's or check box's step names
  // its text.
  void StepTaken(const Step& step, Dialog& active);
  void MessageBoxAnswered(const MessageBoxRequest& box, int answer);
  // answer: the full path chosen, or null for a cancel.
  void FileDialogAnswered(const FileDialogRequest& request, const std::string* answer);

 private:
  // Writes the lines of text, each indented by depth steps.
  void Write(int depth, std::string_view text);
  std::ostream& out_;
};

// A heading line of the terminal's view of a dialog: what ("dialog", "page"),
// template id and caption.
std::string DescribeHeading(std::string_view what, int templateId, const std::string& caption);

// The account in use, or null. Inside the shared library it is chosen with
// the driver from the environment: BRELVINOR_ACCOUNT=1 gives an account on
// standard output.
Account* CurrentAccount();
std::unique_ptr<Account> InstallAccount(std::unique_ptr<Account> account);

// What was shown and answered, told to the transcript and the account in use.
// Recording() is false when neither is, so that no snapshot need be taken.
bool Recording();
void RecordDialog(const DialogSnapshot& dialog);
void RecordPage(const DialogSnapshot& page, int dialogTemplate);
void RecordDialogEnd(const DialogSnapshot& dialog, int code);
void RecordMessageBox(const MessageBoxRequest& box, int answer);
void RecordFileDialog(const FileDialogRequest& request, const std::string* answer);

// Breaks a line that is wider than width at spaces (or anywhere, where a
// word alone is wider); the pieces after the first get the line's own
// indentation and two more spaces.
std::string WrapLine(std::string_view line, std::size_t width);

}  // namespace ui
