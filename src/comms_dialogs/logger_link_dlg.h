#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms_dialogs/comms_progress_dlg.h"

class CLinkDataReads;
class CLoggerSession;
struct ConnectionJob;

// The comms dialog through which a logger is read over the local line
// (cable or modem): it identifies the logger when its type is unknown,
// reads the type's blocks into the session, optionally starts the data,
// signal-strength or page reads the job's action asks for, and, when only
// the logger's boot loader answers, offers a firmware reload.
class CLoggerLinkDlg : public CCommsProgressDlg {
 public:
  // Link protocol codes of the script.
  enum Code : std::int32_t {
    kFiller = 31,
    kIdentify = 36,
    kDataAll = 37,
    kDataHours = 38,
    kDataRange = 39,
    kDataSecond = 40,
    kExtraBlock = 41,
    kStatusOnly = 42,
    kNothing = 43,
    kCommsSettings = 44,
    kCommsSettings456 = 45,
    kCommsSettings768 = 46,
    kSignalStrength = 47,
    kTextPage1 = 48,
    kTextPage2 = 49,
    kPage2 = 50,
    kPage0 = 51,
    kPage1 = 52,
    kBootProbe = 53,
    kBootProbeRequired = 54,
    kImageMatch = 55,
    kExtendedRecord = 56,
    kExtendedStatus = 57,
    kLiveValues = 58,
    kImagePage = 59,
    kIdPage = 60,
  };
  // The dialog's own error codes.
  enum Error : std::int32_t {
    kReaderFailed = 50,
    kLoaderChoice = 58,
    kLoaderRan = 59,
    kUnsupportedKind = 60,
    kImagePageMatch = 61,
  };
  static constexpr std::uint32_t kIdPageNumber = 503;

  // The caller's job gets the port override before anything is taken from it.
  CLoggerLinkDlg(ConnectionJob* job, CLoggerSession* session, ui::Window* parent);
  ~CLoggerLinkDlg() override;

  int OnAbort() override;
  int AddProtocolSteps(int start) override;
  int BeforeStep() override;
  int OnTransactionResult() override;
  int RunProtocolStep() override;

  // True when the script holds a binary page read of page 2 or 1.
  bool UsesChannelCode() const;

  // Boot-loader recovery.
  std::vector<std::uint8_t> ReadHexDump(std::uint32_t page);
  int MatchFirmwareImage();
  int FindFirmwareByHardware();
  int FindFirmwareByPage();
  // path null: the user picks the file; filter: groups put before the
  // catch-all one.
  void RunFirmwareLoader(const std::string* path, const std::string* filter);

  const ConnectionJob& job() const { return *job_; }
  std::uint32_t imagePage() const { return imagePage_; }

 private:
  static ConnectionJob* Overridden(ConnectionJob* job);
  std::int32_t CodeAt(std::int32_t index) const;
  void SetCode(std::int32_t index, std::int32_t code);
  void ReplaceFrom(std::int32_t from, std::initializer_list<std::int32_t> codes);
  void AdaptPageCodes();
  void RebuildProtocolSteps();
  void CopyGroupFiles();
  int StartCommsSettingsRead();
  void ReadAfterIdentify();
  void ReadStepResult(std::int32_t code);
  void ReadType49Block();
  void SettleAfterDial();

  std::unique_ptr<ConnectionJob> job_;
  CLoggerSession* session_;
  std::uint8_t retryCount_ = 0;
  bool bootProbeRan_ = false;
  std::uint32_t imagePage_ = 0;
  std::uint32_t idPage_ = kIdPageNumber;
  std::int32_t protocolStart_ = 0;
  std::int32_t protocolEnd_ = 0;
  std::unique_ptr<CLinkDataReads> dataReads_;
};
