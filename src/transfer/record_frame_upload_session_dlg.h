#pragma once

#include <cstdint>
#include <vector>

#include "transfer/command_records.h"
#include "transfer/upload_choice.h"
#include "transfer/upload_session_dlg.h"

class CLoggerSession;

// The upload sessions of the loggers written with one record frame (types
// 49 and 53): a single step packs the chosen records of the 224-byte block
// into a SYN frame and sends it after the block-upload word.
class CRecordFrameUploadSessionDlg : public CUploadSessionDlg {
 public:
  static constexpr int kFrameStep = 36;
  static constexpr std::int32_t kFirstByteDelayMs = 1500;

  enum class Family { Type49, Type53 };

  // The records of one frame in the order they go out; clock is the
  // logger clock value (year modulo 100).
  static std::vector<command_records::Record> FrameRecords(Family family, const UploadChoice49& choice,
                                                           int production, const std::uint8_t* block,
                                                           const std::uint8_t clock[6]);

  int AddProtocolSteps(int index) override;

  // The frame of the last step, as sent.
  const std::vector<std::uint8_t>& frame() const { return frame_; }

 protected:
  CRecordFrameUploadSessionDlg(Family family, const UploadChoice49* choice, std::int32_t hours,
                               ConnectionJob* job, ui::Window* parent, CLoggerSession& session);
  void RunFamilyStep(std::int32_t code) override;

 private:
  Family family_;
  UploadChoice49 choice_;
  CLoggerSession& session_;
  std::vector<std::uint8_t> frame_;
};

class CType49UploadSessionDlg : public CRecordFrameUploadSessionDlg {
 public:
  CType49UploadSessionDlg(const UploadChoice49* choice, std::int32_t hours, ConnectionJob* job,
                          ui::Window* parent, CLoggerSession& session)
      : CRecordFrameUploadSessionDlg(Family::Type49, choice, hours, job, parent, session) {}
};

class CType53UploadSessionDlg : public CRecordFrameUploadSessionDlg {
 public:
  CType53UploadSessionDlg(const UploadChoice49* choice, std::int32_t hours, ConnectionJob* job,
                          ui::Window* parent, CLoggerSession& session)
      : CRecordFrameUploadSessionDlg(Family::Type53, choice, hours, job, parent, session) {}
};
