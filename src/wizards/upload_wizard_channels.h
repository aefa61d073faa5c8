#pragma once

#include <memory>

#include "wizards/calibration_value_wizard_page.h"
#include "wizards/channel_config_wizard_page.h"

class CLoggerSession;
class CWizardFrameDlg;
struct ConnectionJob;

// The channel steps of the upload wizard: the same pages as the download
// wizard's, editable, and what they leave written into the working block.

// Before the channel page of a 426-byte logger, channel k's record takes the
// calibration the logger was read with, by the channel's input class (the
// two-channel loggers from their words alone); records of another
// calibration kind are left as they are.
void PrepareUploadChannelRecord(int type, CLoggerSession& session, int channel);

// The configuration page of channel k, its record prepared first; null for
// a type without one.
std::unique_ptr<CChannelConfigWizardPage> MakeUploadChannelPage(int type, CWizardFrameDlg* wizard, int step,
                                                                int channel, CLoggerSession& session,
                                                                const ConnectionJob* job);
// The editable calibration page of channel k of the 74- and 184-byte
// families; the single-channel loggers offer power points on pulse channels
// only. Null for the others.
std::unique_ptr<CCalibrationValueWizardPage> MakeUploadCalibrationPage(int type, CWizardFrameDlg* wizard, int step,
                                                                       int channel, CLoggerSession& session);

// What channel k's page left, into the working block through fresh views:
// the channel's set-up, then for the 426-byte families the calibration of
// the channel record, the meter reading and the totaliser, and the input
// class that follows a changed calibration kind.
void WriteUploadChannelPage(int type, CLoggerSession& session, int channel, const CChannelConfigWizardPage& page);
