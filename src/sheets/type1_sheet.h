/*
 * Declares the type-1 sheet and its three pages, each a thin name over a shared 74-byte page
 * template. The sheet derives from CBlock74Sheet with the plain CBlock74View, and its slot enum
 * fixes the indexes that the recipe tables and CreatePages both use.
 */
#pragma once

#include <cstdint>
#include <string>

#include "params/list_group_pages.h"
#include "sheets/block74_pages.h"
#include "sheets/type_sheet.h"

// The sheet of the two-channel 74-byte loggers, types 1, 2, 51, 52 and
// 144-146 (record 1); types 51 and 52 also show their dial-out schedule.
namespace sheets {

// Inherits the template's constructors unchanged; the template argument selects the form of the
// shared general page.
class CType1GeneralDlg : public CBlock74GeneralPage<false> {
 public:
  using CBlock74GeneralPage::CBlock74GeneralPage;
};

class CType1RecordDlg : public CBlock74RecordPage<ChannelMap::AsGiven> {
 public:
  CType1RecordDlg(CBlock74View* view, ui::ImageList* hostImages, std::uint8_t typeCode)
      : CBlock74RecordPage(view, hostImages, typeCode, 1, 1, 1, 0, 0, 2) {}
};

class CType1StatusDlg : public CBlock74StatusPage<Status74::Type1> {
 public:
  using CBlock74StatusPage::CBlock74StatusPage;
};

class CType1ParametersSheetDlg : public CBlock74Sheet<CBlock74View> {
 public:
  // Values run on from kGeneralSlot in this order; the recipe rows and CreatePages refer to pages
  // only through these names.
  enum Slots : Slot { kGeneral = kGeneralSlot, kRecord, kPowerWindows, kCallTimes, kStatus };

  CType1ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                           int clockErrorFlag, ui::Window* parent, CLoggerSession& session);

  static const SheetRecipe& Recipe();

 protected:
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
};

}  // namespace sheets
