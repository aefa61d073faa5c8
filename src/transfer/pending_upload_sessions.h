#pragma once

// PLACEHOLDERS: the upload sessions of the command-word families. Each
// shows that it is not built and ends as a cancelled session; the sheets'
// upload loops make and run them as they will the real ones.

#include <cstdint>

#include "transfer/upload_choice.h"
// The record-frame and framed-block sessions are built; sheets that took
// them from here still find them.
#include "transfer/framed_block_upload_session_dlg.h"
#include "transfer/record_frame_upload_session_dlg.h"

struct ConnectionJob;
namespace ui {
class Window;
}

template <class Choice>
class CPendingUploadSession {
 public:
  CPendingUploadSession(const Choice* choice, std::int32_t hoursOffset, ConnectionJob* job, ui::Window* parent,
                        const char* sentence)
      : choice_(choice), hoursOffset_(hoursOffset), job_(job), parent_(parent), sentence_(sentence) {}
  virtual ~CPendingUploadSession() = default;
  int DoModal();

 private:
  const Choice* choice_;
  std::int32_t hoursOffset_;
  ConnectionJob* job_;
  ui::Window* parent_;
  const char* sentence_;
};

// PLACEHOLDER (types 1, 2, 51, 52, 144-146).
class CType1UploadSessionDlg : public CPendingUploadSession<UploadChoice1> {
 public:
  CType1UploadSessionDlg(const UploadChoice1* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent)
      : CPendingUploadSession(choice, hours, job, parent, "CType1UploadSessionDlg is not built yet.") {}
};
// PLACEHOLDER (type 57).
class CType57UploadSessionDlg : public CPendingUploadSession<UploadChoice57> {
 public:
  CType57UploadSessionDlg(const UploadChoice57* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent)
      : CPendingUploadSession(choice, hours, job, parent, "CType57UploadSessionDlg is not built yet.") {}
};
// PLACEHOLDER (type 48).
class CType48UploadSessionDlg : public CPendingUploadSession<UploadChoice57> {
 public:
  CType48UploadSessionDlg(const UploadChoice57* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent)
      : CPendingUploadSession(choice, hours, job, parent, "CType48UploadSessionDlg is not built yet.") {}
};
// PLACEHOLDER (types 4, 5, 6).
class CType4UploadSessionDlg : public CPendingUploadSession<UploadChoice57> {
 public:
  CType4UploadSessionDlg(const UploadChoice57* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent)
      : CPendingUploadSession(choice, hours, job, parent, "CType4UploadSessionDlg is not built yet.") {}
};
// PLACEHOLDER (types 3, 50).
class CType3UploadSessionDlg : public CPendingUploadSession<UploadChoice1> {
 public:
  CType3UploadSessionDlg(const UploadChoice1* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent)
      : CPendingUploadSession(choice, hours, job, parent, "CType3UploadSessionDlg is not built yet.") {}
};
