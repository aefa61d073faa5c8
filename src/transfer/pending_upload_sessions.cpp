// PLACEHOLDERS, see pending_upload_sessions.h.
#include "transfer/pending_upload_sessions.h"

#include "common/not_built.h"
#include "platform/ui/ui_types.h"

// Shows the sentence given at construction and returns ui::IDCANCEL, so callers handle every run
// as cancelled.
template <class Choice>
int CPendingUploadSession<Choice>::DoModal() {
  ShowNotBuilt(sentence_);
  return ui::IDCANCEL;
}

// Instantiated here because DoModal is defined only in this file.
template class CPendingUploadSession<UploadChoice1>;
template class CPendingUploadSession<UploadChoice57>;
template class CPendingUploadSession<UploadChoice49>;
template class CPendingUploadSession<UploadChoice11>;
template class CPendingUploadSession<UploadChoice10>;
