#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/location_record_bytes.h"
#include "platform/ui/dialog.h"

class CLoggerSession;
struct ConnectionJob;
struct ParameterImage;
namespace ui {
class ImageList;
}

// What the dialog reaches in layers above it: the parameter display and the
// upload prompt of waiting export files. Whoever runs the dialog gives both.
struct DownloadedDataServices {
  // DisplayParametersForType with every display flag 1.
  std::function<void(ParameterImage* image, int type, ui::ImageList* images, ConnectionJob* job)> showParameters;
  // The modal upload prompt, without a parent.
  std::function<void()> uploadPendingExports;
};

// The modal dialog in which a finished data download is named and saved:
// the location it belongs to (from the logger id of the downloaded
// parameters, or picked), creating a missing zone and location from the
// default location, the parameters, the channels' transducers and a comment.
// OK stores the download through the downloaded-data store.
class CDownloadedDataDlg : public ui::Dialog {
 public:
  CDownloadedDataDlg(CLoggerSession* session, ui::ImageList* imageList, ConnectionJob* job, const char* dataPath,
                     DownloadedDataServices services, ui::Window* parent);

  // 1 once the download was stored, else 0.
  int result() const { return result_; }
  int identityCreated() const { return identityCreated_; }

  // 1 when the location exists; zoneFound (when given) tells whether the zone does.
  int ShowIdentity(const std::string& zoneId, const std::string& locationId, int* zoneFound);
  // 1 when the location exists afterwards.
  int CreateIdentity(const std::string& zoneId, const std::string& locationId, int zoneFound);
  // The store's result, or 0.
  int StoreData();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnParameters();
  void OnTransducers();
  void OnChangeIdentity();
  void OnCreateIdentity();
  void CopyChannelSettings(LocationRecord& record);
  int BlockFirst() const;

  CLoggerSession* session_;
  ui::ImageList* imageList_;
  ConnectionJob* job_;
  std::string path_;
  int result_ = 0;
  int identityCreated_ = 0;
  int confirmCancel_ = 1;
  DownloadedDataServices services_;
};

// The advanced-download loop's way in: runs the dialog without a parent and
// gives its result (1 stored, 0 not).
int RunDownloadedDataDialog(CLoggerSession* session, ui::ImageList* imageList, ConnectionJob* job,
                            const char* dataPath, DownloadedDataServices services);
