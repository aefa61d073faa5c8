/*
 * Runs the calibration value entry for one logger. It maps the logger type to one of four layouts,
 * takes the logger's reference points from the parameter image, from a binary page read over the
 * link, or from a text dump, and then runs the entry dialog. From the checked rows it builds byte
 * writes or patched 48-byte records and hands them to the caller's services. A follow-up session
 * then sends the result. Every path returns 1.
 */
#include "operations/calibration_entry_operation.h"

#include <algorithm>
#include <cstring>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/logger_type_table.h"
#include "common/parameter_image.h"
#include "common/word_text.h"
#include "comms_dialogs/logger_link_dlg.h"
#include "operations/calibration_entry.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_set.h"
#include "platform/bytes.h"
#include "platform/ui/message_box.h"
#include "store/channel_series_writer.h"

namespace {

constexpr int kTextUnprogrammed = 1437;
constexpr int kCaptionUnprogrammed = 1436;
constexpr int kTextWritten = 1373;
constexpr int kCaptionWritten = 1111;
constexpr int kTextUnreadable = 999;
constexpr int kTextWriting = 1372;

// Types outside the listed cases give None, and the operation does nothing for them.
enum class Group { None, FourChannels, OneRecord, Image, LinkOnly };

Group GroupOf(int type) {
  switch (type) {
    case 12: case 56: case 60: case 65: case 84:
      return Group::FourChannels;
    case 13: case 67: case 68: case 69: case 72:
      return Group::OneRecord;
    case 14: case 15:
      return Group::Image;
    case 61: case 62: case 63:
      return Group::LinkOnly;
    default:
      return Group::None;
  }
}

// Where the reference points lie.
constexpr std::size_t kFourChannelPage = 128;   // + 8b
// In dump addresses the same four blocks start at 640. This is the address ReadByte tests to
// decide whether the dump holds the points.
constexpr std::uint16_t kFourChannelDump = 640;  // + 8b
constexpr std::size_t kOneRecordPage = 88;
constexpr std::uint16_t kOneRecordDump = 344;
// Image calibration records lie 48 bytes apart starting here, with each record's reference points
// 32 bytes in.
constexpr std::size_t kRecords = 3228;  // + 48c
constexpr std::size_t kRecordSize = 48;
constexpr std::size_t kRecordPoints = 32;
constexpr std::size_t kChannelList = 2204;
// What is written.
constexpr std::uint16_t kWordsAddress = 32;  // + 4b
constexpr std::size_t kRecordKind = 1;
constexpr std::size_t kRecordWord1 = 2;
constexpr std::size_t kRecordWord2 = 4;
constexpr std::size_t kRecordSpan = 18;
constexpr std::uint16_t kSpanValue = 1020;

ReferencePoints PointsAt(const std::uint8_t* p) {
  // These are four consecutive 16-bit fields taken in the order value1, count1, value2, count2.
  return {bytes::U16(p), bytes::U16(p + 2), bytes::U16(p + 4), bytes::U16(p + 6)};
}

ReferencePoints PointsInDump(const MemoryDumpText& dump, std::uint16_t address) {
  ReferencePoints r;
  // The results are ignored, so a word that the dump lacks reads 0.
  dump.ReadWord(address, r.value1);
  dump.ReadWord(static_cast<std::uint16_t>(address + 2), r.count1);
  dump.ReadWord(static_cast<std::uint16_t>(address + 4), r.value2);
  dump.ReadWord(static_cast<std::uint16_t>(address + 6), r.count2);
  return r;
}

void AppendWords(std::vector<MemoryByteWrite>& out, std::uint16_t base, std::uint16_t word1, std::uint16_t word2) {
  // Each word becomes two byte writes with the low byte first, covering base through base + 3.
  out.push_back({base, static_cast<std::uint8_t>(word1 & 0xFF)});
  out.push_back({static_cast<std::uint16_t>(base + 1), static_cast<std::uint8_t>(word1 >> 8)});
  out.push_back({static_cast<std::uint16_t>(base + 2), static_cast<std::uint8_t>(word2 & 0xFF)});
  out.push_back({static_cast<std::uint16_t>(base + 3), static_cast<std::uint8_t>(word2 >> 8)});
}

}  // namespace

CalibrationEntryLink RunCalibrationEntryLink(ConnectionJob& job, CLoggerSession& session) {
  CLoggerLinkDlg dialog(&job, &session, nullptr);
  CalibrationEntryLink link;
  // Speed and path are still taken from the comms window when the link was cancelled. pageOk is
  // set only after an OK link that read the page.
  link.ok = dialog.DoModal() == ui::IDOK;
  link.pageRead = dialog.UsesChannelCode();
  if (CLoggerProtocol* engine = dialog.commsWindow()) {
    link.lineSpeed = engine->baudRate();
    link.decodedPath = engine->CloseDecodedFile();
    // The reader answers 0 when the whole page came.
    if (link.ok && link.pageRead)
      link.pageOk = engine->ReadDecodedBlocks(link.page.data(), link.page.size(), 0, link.decodedPath, 0, nullptr, 0,
                                              nullptr) == 0;
  }
  return link;
}

int RunCalibrationByteWrites(ConnectionJob& job, const std::vector<MemoryByteWrite>& writes, bool asText) {
  // Both write dialogs take the same count and array, which must stay alive until the modal dialog
  // returns.
  const auto count = static_cast<std::int32_t>(writes.size());
  if (asText) {
    CCalibrationTextWriteDlg dialog(&job, count, writes.data(), WordText(kTextWriting), nullptr);
    return dialog.DoModal();
  }
  CCalibrationWriteDlg dialog(&job, count, writes.data(), WordText(kTextWriting), nullptr);
  return dialog.DoModal();
}

int RunCalibrationEntryOperation(ConnectionJob* job, CLoggerSession* session, const CalibrationEntryServices& s) {
  if (!job || !session) return 1;
  Group group = GroupOf(job->loggerType);
  if (group == Group::None) return 1;
  CalibrationEntryLink link;
  // The image group needs no link, because its points are already in the session's image.
  if (group != Group::Image) {
    link = s.runLink(*job, *session);
    if (!link.ok) return 1;
    const int type = session->GetTypeCode();
    // If the job's type is unknown or differs from the type the session reports, the job takes the
    // session's type, channel count and speed.
    if (job->loggerType == kUnknownLoggerType || job->loggerType != type) {
      job->loggerType = static_cast<std::uint8_t>(type);
      job->channelCount = TypeChannelCount(type);
      job->baudRate = link.lineSpeed;
      job->baudIndex = static_cast<std::uint8_t>(BaudRateToIndex(link.lineSpeed));
    }
    if (group == Group::LinkOnly) return 1;
    // The group is worked out again because the type may have changed. A type that now falls in
    // the image group is not handled after a link.
    group = GroupOf(job->loggerType);
    if (group == Group::None || group == Group::LinkOnly || group == Group::Image) return 1;
  }
  // The dialog reads its channel classes and logging state from the working image in OnInitDialog,
  // so the image must be copied before the dialog runs.
  session->SetWorkingImage(session->Image());
  // The dialog is constructed before the points are read, and its constructor sets the session's
  // type.
  CLoggerCalEntryDialog dialog(job, session, nullptr);

  std::array<ReferencePoints, 4> sets{};
  if (group == Group::Image) {
    const std::uint8_t* block = session->Image().BlockArea();
    for (std::size_t c = 0; c < 4; ++c) sets[c] = PointsAt(block + kRecords + kRecordSize * c + kRecordPoints);
  } else if (link.pageRead && link.pageOk) {
    if (group == Group::FourChannels)
      for (std::size_t b = 0; b < 4; ++b) sets[b] = PointsAt(link.page.data() + kFourChannelPage + 8 * b);
    else
      sets[0] = PointsAt(link.page.data() + kOneRecordPage);
  } else {
    MemoryDumpText dump;
    dump.Load(link.decodedPath);
    // Firmware before 3.19 answers the text dump of the page after the page
    // itself, so a page read may leave the page as text; a page that came
    // neither way leaves nothing to work from.
    std::uint8_t first = 0;
    // When no page read was made, the dump is used without this test.
    if (link.pageRead && !dump.ReadByte(group == Group::FourChannels ? kFourChannelDump : kOneRecordDump, first)) {
      ShowErrorBox(nullptr, WordText(kTextUnreadable));
      return 1;
    }
    if (group == Group::FourChannels)
      for (std::size_t b = 0; b < 4; ++b)
        sets[b] = PointsInDump(dump, static_cast<std::uint16_t>(kFourChannelDump + 8 * b));
    else
      sets[0] = PointsInDump(dump, kOneRecordDump);
  }

  if (dialog.DoModal() != ui::IDOK) return 1;

  const int type = job->loggerType;
  ParameterImage& working = session->GetWorkingImage();
  const BlockSpan span(working.blockArea, sizeof working.blockArea);
  CChannelSeriesWriter writer;
  std::vector<MemoryByteWrite> writes;
  std::vector<EntryRecordWrite> records;
  bool warn = false;
  bool oneRecordWords = false;
  std::uint16_t oneWord1 = 0, oneWord2 = 0;
  // The rows are walked in order, and for the one-record group a later row's words replace an
  // earlier one's.
  for (int k = 0; k < CLoggerCalEntryDialog::kRows; ++k) {
    std::uint16_t word1 = 0, word2 = 0;
    if (group == Group::FourChannels) {
      const int b = writer.GetChannelBlockIndex(type, span, k);
      // A channel without a block of its own has no words to write.
      if (b < 0 || b > 3) continue;
      const ReferencePoints& p = sets[static_cast<std::size_t>(b)];
      if (dialog.checked(k) && p.Unprogrammed()) warn = true;
      if (dialog.ComputeCalibrationWords(k, p.value1, p.count1, p.value2, p.count2, word1, word2))
        AppendWords(writes, static_cast<std::uint16_t>(kWordsAddress + 4 * b), word1, word2);
    } else if (group == Group::OneRecord) {
      // Only rows 0 and 1 count in the one-record group, so if both are checked row 1's words are
      // written.
      if (k > 1) continue;
      const ReferencePoints& p = sets[0];
      if (dialog.checked(k) && p.Unprogrammed()) warn = true;
      if (dialog.ComputeCalibrationWords(k, p.value1, p.count1, p.value2, p.count2, word1, word2)) {
        oneRecordWords = true;
        oneWord1 = word1;
        oneWord2 = word2;
      }
    } else {
      CParameterSet scratch;
      // The channel list in the working image decides which record belongs to channel k, and slots
      // outside 0 to 3 are skipped.
      const int c = scratch.FindChannelSlot(k, working.blockArea + kChannelList);
      if (c < 0 || c > 3) continue;
      const ReferencePoints& p = sets[static_cast<std::size_t>(c)];
      if (dialog.checked(k) && p.Unprogrammed()) warn = true;
      if (!dialog.ComputeCalibrationWordsSigned(k, p.value1, p.count1, p.value2, p.count2, word1, word2)) continue;
      std::uint8_t* record = working.blockArea + kRecords + kRecordSize * static_cast<std::size_t>(c);
      // The record is patched in the working image itself, and the whole patched record is then
      // copied for the record write.
      record[kRecordKind] = 2;
      bytes::PutU16(record + kRecordWord1, word1);
      bytes::PutU16(record + kRecordWord2, word2);
      bytes::PutU16(record + kRecordSpan, kSpanValue);
      EntryRecordWrite w;
      w.index = static_cast<std::uint32_t>(c);
      std::memcpy(w.record.data(), record, kRecordSize);
      records.push_back(w);
    }
  }
  if (oneRecordWords) AppendWords(writes, kWordsAddress, oneWord1, oneWord2);

  // Only checked rows whose points have a 0xFFFF field raise this warning, and Cancel stops before
  // anything is written.
  if (warn && ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextUnprogrammed),
                             WordText(kCaptionUnprogrammed), ui::MB_OKCANCEL | ui::MB_ICONWARNING) == ui::IDCANCEL)
    return 1;

  int last = ui::IDCANCEL;
  if (group == Group::Image) {
    if (records.empty()) return 1;
    last = s.recordWrite(*job, records);
  } else {
    if (writes.empty()) return 1;
    // Byte writes go as text commands when the page was not read in binary.
    const int written = s.writeBytes(*job, writes, !link.pageRead);
    if (written != ui::IDOK) return 1;
    if (group == Group::FourChannels)
      last = s.type12Upload(*job, *session);
    else
      last = s.parameterWrite(*job, working);
  }
  // The success message shows only when the last session ends with OK.
  if (last == ui::IDOK)
    ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextWritten), WordText(kCaptionWritten),
                   ui::MB_OK | ui::MB_ICONWARNING);
  return 1;
}
