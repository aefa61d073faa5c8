#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "transfer/command_records.h"
#include "transfer/upload_choice.h"
#include "transfer/upload_session_dlg.h"

class CLoggerSession;

// The upload sessions of the loggers programmed with command records in
// one framed block: the restart command 'Q' and the block sent with 'W'.
class CFramedBlockUploadSessionDlg : public CUploadSessionDlg {
 public:
  static constexpr int kRecordsStep = 36;
  static constexpr int kRestartStep = 37;
  static constexpr int kParametersStep = 38;
  static constexpr int kCallOutStep = 40;
  static constexpr int kClockTimeStep = 41;

  // Word texts of the steps.
  static constexpr int kRestartText = 1261;
  static constexpr int kRecordingText = 1263;
  static constexpr int kCallOutText = 1266;
  static constexpr int kCallTimesText = 1267;
  static constexpr int kClockText = 1268;
  static constexpr int kIdentityText = 1269;

  // One group of records and the status text it adds (0: none).
  struct Group {
    int text = 0;
    std::vector<command_records::Record> records;
  };

  // The last block sent, as its bytes went out.
  const std::vector<std::uint8_t>& lastBlock() const { return lastBlock_; }

 protected:
  CFramedBlockUploadSessionDlg(int choiceProduction, std::int32_t hours, ConnectionJob* job, ui::Window* parent,
                               CLoggerSession& session);

  std::uint8_t* Block();
  CLoggerSession& session() { return session_; }
  // Appends the groups' texts to the status line and sends their records in
  // one block with 'W'.
  void SendGroups(const std::vector<Group>& groups, bool longFill);
  virtual void Send(char letter, const std::uint8_t* data, std::int32_t length) = 0;

 private:
  CLoggerSession& session_;
  std::vector<std::uint8_t> lastBlock_;
};

// Types 11, 66 and 71: one choice, one step list.
class CType71UploadSessionDlg : public CFramedBlockUploadSessionDlg {
 public:
  enum class Family { Type11, Type71 };

  CType71UploadSessionDlg(const UploadChoice11* choice, std::int32_t hours, ConnectionJob* job,
                          ui::Window* parent, CLoggerSession& session)
      : CType71UploadSessionDlg(Family::Type71, choice, hours, job, parent, session) {}

  // The groups code 36 sends, in order; block is the working image's
  // parameter block, whose production year byte the 'C' record converts.
  static std::vector<Group> RecordGroups(Family family, int jobType, const UploadChoice11& choice,
                                         int production, std::uint8_t* block, const std::uint8_t clock[6]);

  int AddProtocolSteps(int index) override;

 protected:
  CType71UploadSessionDlg(Family family, const UploadChoice11* choice, std::int32_t hours, ConnectionJob* job,
                          ui::Window* parent, CLoggerSession& session);
  void RunFamilyStep(std::int32_t code) override;
  void Send(char letter, const std::uint8_t* data, std::int32_t length) override;

 private:
  Family family_;
  UploadChoice11 choice_;
};

class CType11UploadSessionDlg : public CType71UploadSessionDlg {
 public:
  CType11UploadSessionDlg(const UploadChoice11* choice, std::int32_t hours, ConnectionJob* job,
                          ui::Window* parent, CLoggerSession& session)
      : CType71UploadSessionDlg(Family::Type11, choice, hours, job, parent, session) {}
};

// Types 10, 61 and 62.
class CType10UploadSessionDlg : public CFramedBlockUploadSessionDlg {
 public:
  CType10UploadSessionDlg(const UploadChoice10* choice, std::int32_t hours, ConnectionJob* job,
                          ui::Window* parent, CLoggerSession& session);

  // The step codes a choice gives for a logger type.
  static std::vector<std::int32_t> Steps(const UploadChoice10& choice, int jobType);
  // The groups code 38 sends.
  static std::vector<Group> ParameterGroups(const UploadChoice10& choice, int production, std::uint8_t* block,
                                            const std::uint8_t clock[6]);

  int AddProtocolSteps(int index) override;

 protected:
  void RunFamilyStep(std::int32_t code) override;
  void Send(char letter, const std::uint8_t* data, std::int32_t length) override;

 private:
  UploadChoice10 choice_;
};
