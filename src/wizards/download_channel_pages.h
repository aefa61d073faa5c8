#pragma once

#include <cstdint>
#include <memory>

#include "wizards/calibration_value_wizard_page.h"
#include "wizards/channel_config_wizard_page.h"

class CLoggerSession;
class CWizardFrameDlg;
struct ConnectionJob;

// The logger families by the layout of their parameter block, as the
// download wizard's channel steps tell them apart.
enum class ChannelFamily { Block74, Block184, Block384, Block426, Block426Ext, Block224Pair, Block224, Type71, None };
ChannelFamily ChannelFamilyOf(int type);
// Whether the family has a calibration page after each channel page.
bool HasCalibrationPage(ChannelFamily family);

// The description beside a channel's configuration and calibration pages.
int ChannelPageDescription(int type);
int CalibrationPageDescription(int type);

// The channel page's units per pulse and record mode against the block's
// log code and record mode.
int UnitsOfLogCode(int code);
int LogCodeOfUnits(int units);
int PageRecordMode(int blockMode);
int BlockRecordMode(int pageMode);
// The 224-byte loggers' log mode of a logged channel's units per pulse.
std::uint8_t LogModeOfUnits(int units);

// Channel k's set-up from the session's working block through the type's
// view; the input class from the block as the logger gave it.
ChannelSetupRecord BuildChannelSetup(int type, CLoggerSession& session, int channel);

// The configuration page of channel k (null for a type without one), over
// the session's channel records; read-only as the family shows it to the
// download wizard unless readOnly is 0 or 1.
std::unique_ptr<CChannelConfigWizardPage> MakeChannelConfigPage(int type, CWizardFrameDlg* wizard, int step,
                                                                int channel, CLoggerSession& session,
                                                                const ConnectionJob* job, int readOnly = -1);
// The calibration page of channel k for the 74- and 184-byte families
// (read-only unless told otherwise); null for the others.
std::unique_ptr<CCalibrationValueWizardPage> MakeCalibrationValuePage(int type, CWizardFrameDlg* wizard, int step,
                                                                      int channel, CLoggerSession& session,
                                                                      int powerPointsAvailable = 1, int readOnly = 1);

// What the pages left, into the session's working block through a fresh view.
void WriteBackChannelPage(int type, CLoggerSession& session, int channel, const CChannelConfigWizardPage& page);
void WriteBackCalibrationPage(int type, CLoggerSession& session, int channel,
                              const CCalibrationValueWizardPage& page);
