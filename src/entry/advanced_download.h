#pragma once

// The advanced-download loop: the download options dialog again and again,
// each time identifying the logger where its type needs it and running the
// chosen action, until an action ends the loop or the user cancels.

#include <cstdint>
#include <functional>
#include <string>

class CLoggerSession;
class COfficeNameTable;
struct ConnectionJob;
struct ParameterImage;
namespace ui {
class ImageList;
}

// What a logger link session left: OK, the line speed the engine reached and,
// when asked for, a copy of the path of the engine's decoded download.
struct LinkOutcome {
  bool ok = false;
  std::uint32_t lineSpeed = 0;
  std::string decodedPath;
};

// The dialogs and operations the loop reaches that live in other parts of the
// library. The loop starts with the real ones (DefaultAdvancedDownloadServices);
// tests put a stand-in in a slot where they need a seam. Every slot is set.
struct AdvancedDownloadServices {
  // The logger link dialog over the job and the session, run modally.
  std::function<LinkOutcome(ConnectionJob& job, CLoggerSession& session, bool wantDecodedPath)> runLoggerLink;
  // The firmware check after a parameter read: 1, 0 or -1.
  std::function<int(ConnectionJob& job, CLoggerSession& session)> checkFirmware;
  // The downloaded-data dialog on a decoded download: its stored flag.
  std::function<int(ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job, CLoggerSession& session,
                    const std::string& path)>
      runDownloadedData;
  // The downloaded signal-strength dialog.
  std::function<void(char* textBuffer, ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job,
                     const std::string& path)>
      runSignalStrengthData;
  // The radio loggers heard through the transceiver: true on OK with the
  // chosen logger's address.
  std::function<bool(ConnectionJob& job, CLoggerSession& session, std::uint32_t& chosenLogger)> runChirpList;
  // The choice of the main or the secondary recording: true on OK.
  std::function<bool(ConnectionJob& job)> selectRecording;
  // The operations of the advanced actions.
  std::function<void(ConnectionJob& job, CLoggerSession& session)> modemNetworkTest;
  std::function<void(ConnectionJob& job, CLoggerSession& session)> readingsTest;
  std::function<void(ConnectionJob& job, CLoggerSession& session, int channel)> zeroTransducer;
  std::function<void(ConnectionJob& job, CLoggerSession& session, int channel)> chirpZeroTransducer;
  std::function<void(ConnectionJob& job)> instantValues;
  std::function<void(ConnectionJob& job, CLoggerSession& session)> calibration;
  std::function<void(ConnectionJob& job)> channelValueQuery;
  // 0 ends the loop.
  std::function<int(ConnectionJob& job)> calibrationEntry;
  // The parameter display and its new-parameters form.
  std::function<int(ParameterImage* image, int type, ui::ImageList* images, int optionA, int optionB,
                    int showUpload, int showLoadSave, ConnectionJob* job)>
      displayParameters;
  std::function<void(ui::ImageList* images, ConnectionJob& job)> showSessionParameters;
  std::function<void(const ConnectionJob& job)> runGprsTest;
};
void SetAdvancedDownloadServices(AdvancedDownloadServices services);
const AdvancedDownloadServices& GetAdvancedDownloadServices();

// The loop on the host's job (null: a default job made for the call). The
// key buffer, when given, holds at least kLocationKeyBufferSize bytes and
// ends up with the key of the last location chosen. 1 when the last data
// download was stored, else 0.
std::intptr_t RunAdvancedDownload(ui::ImageList* imageList, COfficeNameTable* officeNames,
                                  CLoggerSession* session, ConnectionJob* job, char* locationKey,
                                  int calibration);

// The actions: 0 ends the loop, 1 goes on.
int DownloadParametersAction(ui::ImageList* images, ConnectionJob& job, CLoggerSession& session);
int DownloadRecordingAction(ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job,
                            CLoggerSession& session, int& result);
int DownloadDataAction(ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job,
                       CLoggerSession& session, int& result);
int SignalStrengthAction(ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job,
                         CLoggerSession& session, char* textBuffer);
void ModemNetworkTestAction(ConnectionJob& job, CLoggerSession& session);
void ReadingsMonitorAction(ConnectionJob& job, CLoggerSession& session);
void ZeroTransducerAction(ConnectionJob& job, CLoggerSession& session);
