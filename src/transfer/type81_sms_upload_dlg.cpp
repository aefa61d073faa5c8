/*
 * Extends the type-12 text-message upload with controller records for command files. Each builder
 * appends its records only when its own flag in the copied choice is set. EncodeFileCommands runs
 * the logger's two messages first and then the six controller builders in a fixed order, adding up
 * what each one reports.
 */
#include "transfer/type81_sms_upload_dlg.h"

#include "params/model/prv_control_view.h"
#include "transfer/prv_records.h"

CType81SMSUploadDlg::CType81SMSUploadDlg(const UploadChoice81* choice, std::int32_t hours,
                                         std::uint8_t timeZoneCode, const char* simVoiceNumber, ConnectionJob* job,
                                         ui::Window* parent, CLoggerSession& session)
    : CType12SMSUploadDlg(choice ? &choice->logger : nullptr, hours, timeZoneCode, simVoiceNumber, job, parent,
                          session),
      prv_(choice ? *choice : UploadChoice81{}) {}

// Every builder reads the controller block through a view over the working image's block, not a
// copy, so the '^' builder's change stays in the image.
std::uint8_t* CType81SMSUploadDlg::PrvBlock() const {
  return CPRVControlView(Block()).Block();
}

int CType81SMSUploadDlg::BuildPrvFirstList(CommandMessage& out) const {
  return prv_.prvSettingsFlag ? AppendRecords(out, {prv_records::FlowLevels(PrvBlock())}) : 0;
}

int CType81SMSUploadDlg::BuildPrvSecondList(CommandMessage& out) const {
  return prv_.prvSettingsFlag ? AppendRecords(out, {prv_records::TimePressure(PrvBlock())}) : 0;
}

int CType81SMSUploadDlg::BuildPrvSettings(CommandMessage& out) const {
  return prv_.prvSettingsFlag ? AppendRecords(out, prv_records::MessageSettings(PrvBlock())) : 0;
}

// This builder is not const, because the header notes that it may change the controller block.
int CType81SMSUploadDlg::BuildPrvCaretRecord(CommandMessage& out) {
  return prv_.prvCaretFlag ? AppendRecords(out, {prv_records::Caret(PrvBlock())}) : 0;
}

int CType81SMSUploadDlg::BuildPrvRecordA(CommandMessage& out) const {
  return prv_.prvRecordAFlag ? AppendRecords(out, {prv_records::Restart(PrvBlock())}) : 0;
}

int CType81SMSUploadDlg::BuildPrvRecordB(CommandMessage& out) const {
  return prv_.prvRecordBFlag ? AppendRecords(out, {prv_records::Secondary(PrvBlock())}) : 0;
}

// The order of the builders is the order of the records in the file. The result is true when at
// least one builder appended something.
bool CType81SMSUploadDlg::EncodeFileCommands(CommandMessage& out) {
  int appended = BuildFirstMessage(out);
  appended += BuildSecondMessage(out);
  appended += BuildPrvFirstList(out);
  appended += BuildPrvSecondList(out);
  appended += BuildPrvSettings(out);
  appended += BuildPrvCaretRecord(out);
  appended += BuildPrvRecordA(out);
  appended += BuildPrvRecordB(out);
  return appended > 0;
}
