// The boot-loader recovery of the link dialog: page dumps of the logger's
// memory are matched against the update files, and the loader is started
// with the file that fits or the one the user picks.
#include <algorithm>
#include <cstring>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/upd_file_header.h"
#include "common/word_text.h"
#include "comms/logger_protocol.h"
#include "comms_dialogs/firmware_check.h"
#include "comms_dialogs/logger_link_dlg.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/files_bounded.h"
#include "platform/text.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

namespace files = platform::files;

namespace {

// Word-text ids for the boot-loader messages, the unsupported-kind message and the caption of the
// error box.
constexpr int kTextBootLoaderOnly = 1432;
constexpr int kTextExplain = 1434;
constexpr int kTextStartLoader = 1435;
constexpr int kTextErrorCaption = 977;
constexpr int kTextUnsupportedKind = 1524;
// Pairs of a result code and a word-text id: OnAbort shows the text of the first pair whose first
// value equals result_, so code 50 (kReaderFailed) shows text 999.
constexpr int kErrorTexts[][2] = {{50, 999}, {51, 1000}, {55, 1001}, {56, 1002}, {57, 1003}};
constexpr char kAllFilesFilter[] = "All Firmware Files(*.upd)|*.upd||";
constexpr char kChooseTitle[] = "Select a Logger Firmware File";
// Images that must not be offered for a hardware or page match.
constexpr char kNotOffered[] = "_NY)";
// A page command carries three hexadecimal digits of the page.
constexpr std::uint32_t kPageLimit = 0x1000;
// MatchFirmwareImage skips the first 64 bytes of page 0 when comparing; a dump of 64 bytes or
// fewer matches the first image that loads.
constexpr std::size_t kMatchFrom = 64;
// Offset of the hardware id in the ID-page dump. Bytes 236 and 237 are compared with the image's
// two version ids, and four 0xFF bytes from here count as no id.
constexpr std::size_t kIdBytesAt = 236;
// The dump must reach byte 239 so that the four id bytes from offset 236 can be read.
constexpr std::size_t kIdDumpMinimum = 240;
constexpr std::size_t kPageCompare = 16;
// A page dump is 16 rows of about 55 characters; the reply file of a page
// command past this is not one.
constexpr std::size_t kMaxPageDumpText = 64 * 1024;

}  // namespace

// Takes the file into which the engine decoded the last reply and reads it, up to
// kMaxPageDumpText, as a dump of the given page. It returns empty when there is no engine, no
// file, a failed read or an empty file, and each caller treats that as result 3.
std::vector<std::uint8_t> CLoggerLinkDlg::ReadHexDump(std::uint32_t page) {
  CLoggerProtocol* engine = commsWindow();
  if (!engine) return {};
  const std::string path = engine->CloseDecodedFile();
  std::string text;
  if (path.empty() || !files::ReadWholeFile(path, text, kMaxPageDumpText) || text.empty()) return {};
  return ParseHexDump(text, page);
}

// Each update file's main image is loaded into a buffer the size of the page-0 dump and compared
// from byte 64 to the end. The first equal file is offered with a confirmation. When nothing
// matches, the result is -1 and no port is closed.
int CLoggerLinkDlg::MatchFirmwareImage() {
  const std::vector<std::uint8_t> dump = ReadHexDump(0);
  if (dump.empty()) {
    result_ = 3;
    return 0;
  }
  std::string match;
  std::vector<std::uint8_t> image(dump.size());
  for (const std::string& name : FindUpdateFiles()) {
    const std::string path = files::JoinPath(kUpdateFolder, name);
    if (LoadUpdImage(path, image.data(), static_cast<std::uint32_t>(image.size()), 0, false, nullptr, nullptr,
                     nullptr) != kUpdLoadedMain)
      continue;
    if (dump.size() <= kMatchFrom || std::equal(dump.begin() + kMatchFrom, dump.end(), image.begin() + kMatchFrom)) {
      match = path;
      break;
    }
  }
  // The image page is built little-endian from bytes 5 to 7: bytes 0x10, 0x02, 0x00 give 0x000210
  // = 528. It is stored even when no file matched, because both later searches depend on it.
  imagePage_ = dump.size() >= 8 ? (dump[7] << 16 | dump[6] << 8 | dump[5]) : 0;
  if (match.empty()) return -1;
  commsWindow()->ClosePort();
  RunFirmwareLoader(&match, nullptr);
  result_ = kLoaderRan;
  return 0;
}

int CLoggerLinkDlg::FindFirmwareByHardware() {
  const std::vector<std::uint8_t> dump = ReadHexDump(idPage_);
  if (dump.empty()) {
    result_ = 3;
    return 0;
  }
  // A short dump or an erased id gives -1 with nothing shown.
  if (dump.size() < kIdDumpMinimum ||
      std::all_of(dump.begin() + kIdBytesAt, dump.begin() + kIdBytesAt + 4, [](auto b) { return b == 0xFF; }))
    return -1;
  FirmwareVersionList list;
  if (imagePage_ < kPageLimit) {
    // Loads enough of each image to reach the page: imagePage_ 2 gives 2 * 256 + 16 = 528 bytes.
    std::vector<std::uint8_t> image(imagePage_ * 256 + 16);
    for (const std::string& name : FindUpdateFiles()) {
      if (name.find(kNotOffered) != std::string::npos) continue;
      if (LoadUpdImage(files::JoinPath(kUpdateFolder, name), image.data(), static_cast<std::uint32_t>(image.size()),
                       0, false, nullptr, nullptr, nullptr) != kUpdLoadedMain)
        continue;
      std::uint16_t id1 = 0, id2 = 0;
      GetUpdImageVersion(&id1, &id2, nullptr, nullptr);
      if (id1 == dump[kIdBytesAt] && id2 == dump[kIdBytesAt + 1]) AddFirmwareVersion(name, list);
    }
  }
  // The list stays empty when the page is 0x1000 or more or no id matched. The dialog then shows
  // only the catch-all group.
  const std::string filter = BuildFirmwareFilter(list);
  commsWindow()->ClosePort();
  RunFirmwareLoader(nullptr, &filter);
  result_ = kLoaderRan;
  return 0;
}

// Compares up to the first 16 bytes of the dump of page imagePage_ with the image bytes at
// imagePage_ * 256, for example offset 0x21000 for page 0x210. Unlike the other searches, it
// leaves the port open and result_ unchanged, and returns -1 after the loader whether or not
// anything was chosen.
int CLoggerLinkDlg::FindFirmwareByPage() {
  const std::vector<std::uint8_t> dump = ReadHexDump(imagePage_);
  if (dump.empty()) {
    result_ = 3;
    return 0;
  }
  FirmwareVersionList list;
  // A page the page command cannot name matches nothing.
  if (imagePage_ < kPageLimit) {
    const std::size_t at = imagePage_ * 256;
    const std::size_t compare = std::min(kPageCompare, dump.size());
    std::vector<std::uint8_t> image(at + 16);
    for (const std::string& name : FindUpdateFiles()) {
      if (name.find(kNotOffered) != std::string::npos) continue;
      if (LoadUpdImage(files::JoinPath(kUpdateFolder, name), image.data(), static_cast<std::uint32_t>(image.size()),
                       0, false, nullptr, nullptr, nullptr) != kUpdLoadedMain)
        continue;
      if (std::equal(dump.begin(), dump.begin() + static_cast<std::ptrdiff_t>(compare), image.begin() + at))
        AddFirmwareVersion(name, list);
    }
  }
  const std::string filter = BuildFirmwareFilter(list);
  RunFirmwareLoader(nullptr, &filter);
  return -1;
}

// With a path, the user only confirms the given file. Without one, an error box is followed by a
// file dialog in the update folder whose groups come from filter, ahead of the catch-all. A cancel
// at either point starts nothing.
void CLoggerLinkDlg::RunFirmwareLoader(const std::string* path, const std::string* filter) {
  std::string chosen;
  if (path) {
    const std::string message = WordText(kTextBootLoaderOnly) + "\n\n" + WordText(kTextExplain) + "\n\n" +
                                WordText(kTextStartLoader);
    if (ui::MessageBox(this, message, WordText(kTextErrorCaption), ui::MB_OKCANCEL | ui::MB_ICONERROR) == ui::IDOK)
      chosen = *path;
  } else {
    ShowErrorBox(this, WordText(kTextBootLoaderOnly));
    ui::OpenFileDialog dialog("upd", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | ui::OFN_NOCHANGEDIR,
                              (filter ? *filter : std::string()) + kAllFilesFilter, this);
    dialog.SetInitialFolder(kUpdateFolder);
    dialog.SetTitle(kChooseTitle);
    if (dialog.DoModal() == ui::IDOK) chosen = dialog.GetPathName();
  }
  if (chosen.empty()) return;
  // The path goes to the loader whole, as one argument.
  int exitCode = 0;
  // The loader gets a one-based port number: port index 0 is passed as 1.
  StartLoader(RecoveryArguments(static_cast<int>(job_->portIndex) + 1, chosen), exitCode, this);
}

// Turns result_ into the recovery action: -1 after a message or loader run, 0 for the cases left
// to the base flow, and the page search's own result for kImagePageMatch.
int CLoggerLinkDlg::OnAbort() {
  switch (result_) {
    case 9:
      // Once the boot probe has run, result 9 is reported as 3.
      if (bootProbeRan_) result_ = 3;
      return 0;
    case kLoaderChoice:
      RunFirmwareLoader(nullptr, nullptr);
      return -1;
    case kLoaderRan:
      return -1;
    case kUnsupportedKind: {
      std::uint16_t kind = 0;
      std::uint8_t subKind = 0, major = 0, minor = 0;
      if (session_) session_->GetKindHeader(&kind, &subKind, &major, &minor);
      // The caption shows the kind header zero-padded: kind 7, subkind 12, version 1.5 give
      // "FW-007-012 V1.05". All four stay 0 without a session.
      ui::MessageBox(this, WordText(kTextUnsupportedKind),
                     text::Format("FW-%03d-%03d V%01d.%02d", kind, subKind, major, minor), ui::MB_ICONERROR);
      return -1;
    }
    case kImagePageMatch:
      return FindFirmwareByPage();
    default:
      break;
  }
  // Codes not handled above are looked up in kErrorTexts; any code missing from it returns 0 with
  // no message.
  for (const auto& [error, text] : kErrorTexts) {
    if (result_ == error) {
      ShowErrorBox(this, WordText(text));
      return -1;
    }
  }
  return 0;
}
