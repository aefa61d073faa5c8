/*
 * Declares one session template whose DoModal reports its sentence and returns cancel, plus one
 * named session class per logger family. Each class fixes the choice type and passes its own
 * sentence. The template keeps the choice pointer, time offset, job and parent, but DoModal reads
 * only the sentence. The classes that take a CLoggerSession do not keep it, so none of these
 * sessions reads or writes a working image.
 */
#pragma once

// PLACEHOLDERS: the upload sessions of the command-word, record-frame and
// framed-block families. Each shows that it is not built and ends as a
// cancelled session; the sheets' upload loops make and run them as they
// will the real ones.

#include <cstdint>

#include "transfer/upload_choice.h"

struct ConnectionJob;
class CLoggerSession;
namespace ui {
class Window;
}

// Choice is the upload choice struct; only the pointer to it is kept, not a copy.
template <class Choice>
class CPendingUploadSession {
 public:
  CPendingUploadSession(const Choice* choice, std::int32_t hoursOffset, ConnectionJob* job, ui::Window* parent,
                        const char* sentence)
      : choice_(choice), hoursOffset_(hoursOffset), job_(job), parent_(parent), sentence_(sentence) {}
  // Virtual so a derived session can be deleted through this base.
  virtual ~CPendingUploadSession() = default;
  // Defined in the .cpp and instantiated there for five choice types only; any other Choice would
  // fail to link.
  int DoModal();

 private:
  const Choice* choice_;
  std::int32_t hoursOffset_;
  ConnectionJob* job_;
  ui::Window* parent_;
  // Not owned; every derived class passes a string literal, which lives for the whole program.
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
  // Shares UploadChoice57 with the type 57 session.
  CType48UploadSessionDlg(const UploadChoice57* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent)
      : CPendingUploadSession(choice, hours, job, parent, "CType48UploadSessionDlg is not built yet.") {}
};
// PLACEHOLDER (types 4, 5, 6).
class CType4UploadSessionDlg : public CPendingUploadSession<UploadChoice57> {
 public:
  // Also takes UploadChoice57.
  CType4UploadSessionDlg(const UploadChoice57* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent)
      : CPendingUploadSession(choice, hours, job, parent, "CType4UploadSessionDlg is not built yet.") {}
};
// The sessions below write the working image of the logger session they
// take last.
// PLACEHOLDER (type 49).
class CType49UploadSessionDlg : public CPendingUploadSession<UploadChoice49> {
 public:
  // The logger session reference is unnamed and not stored.
  CType49UploadSessionDlg(const UploadChoice49* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent,
                          CLoggerSession&)
      : CPendingUploadSession(choice, hours, job, parent, "CType49UploadSessionDlg is not built yet.") {}
};
// PLACEHOLDER (type 53).
class CType53UploadSessionDlg : public CPendingUploadSession<UploadChoice49> {
 public:
  CType53UploadSessionDlg(const UploadChoice49* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent,
                          CLoggerSession&)
      : CPendingUploadSession(choice, hours, job, parent, "CType53UploadSessionDlg is not built yet.") {}
};
// PLACEHOLDER (types 11, 66).
class CType11UploadSessionDlg : public CPendingUploadSession<UploadChoice11> {
 public:
  CType11UploadSessionDlg(const UploadChoice11* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent,
                          CLoggerSession&)
      : CPendingUploadSession(choice, hours, job, parent, "CType11UploadSessionDlg is not built yet.") {}
};
// PLACEHOLDER (type 71).
class CType71UploadSessionDlg : public CPendingUploadSession<UploadChoice11> {
 public:
  CType71UploadSessionDlg(const UploadChoice11* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent,
                          CLoggerSession&)
      : CPendingUploadSession(choice, hours, job, parent, "CType71UploadSessionDlg is not built yet.") {}
};
// PLACEHOLDER (types 10, 61, 62).
class CType10UploadSessionDlg : public CPendingUploadSession<UploadChoice10> {
 public:
  CType10UploadSessionDlg(const UploadChoice10* choice, std::int32_t hours, ConnectionJob* job, ui::Window* parent,
                          CLoggerSession&)
      : CPendingUploadSession(choice, hours, job, parent, "CType10UploadSessionDlg is not built yet.") {}
};
