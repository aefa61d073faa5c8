#pragma once

#include <memory>
#include <string>

#include "common/location_record_bytes.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid_ctrl.h"

namespace ui {
class ImageList;
}

class CSynchroniseDatabaseDifferencesDlg;

// Row codes of the differences grid (item data of each row's label cell).
namespace sync_row {
inline constexpr int kName = 1;
inline constexpr int kMobileNumber = 2;
inline constexpr int kSerialNumber = 3;
inline constexpr int kLoggerType = 4;
inline constexpr int kSensor = 4;   // + channel 1-4
inline constexpr int kFactor = 8;   // + channel 1-4
inline constexpr int kOffset = 12;  // + channel 1-4
}  // namespace sync_row

// Marks of the differences grid: the chosen side, the other side, and the
// text colour of a row that differs (red).
inline constexpr int kChosenImage = 148;
inline constexpr int kOtherImage = 149;
inline constexpr std::uint32_t kDifferentColour = 255;

// A cell whose click hands the grid's focus cell to the grid's cell
// operation and redraws that row.
class CSMSBasicGridCell : public ui::GridCell {
 public:
  void OnClick(ui::GridCtrl& grid, const ui::CellId& cell) override;
};

// The local record and the service's version side by side: column 1 the
// local ("Fennic") side, column 2 the service ("Harborix") side.
class CDifferencesGridCtrl : public ui::GridCtrl {
 public:
  CDifferencesGridCtrl(LocationRecord* local, LocationRecord* service, CSynchroniseDatabaseDifferencesDlg* dialog);

  void FillDifferences();
  // A click on a red row: column 2 chooses the service side, columns 0 and 1
  // the local side. Other rows stay as they are.
  void OnCellChosen(const ui::CellId& cell) override;

 private:
  // Writes one row and returns the next; marked rows are red with the
  // service side chosen.
  int AddRow(int row, const std::string& label, const std::string& local, const std::string& service, int code,
             bool marked);
  LocationRecord* local_;
  LocationRecord* service_;
  CSynchroniseDatabaseDifferencesDlg* dialog_;
};

class CSynchroniseDatabaseDifferencesDlg : public ui::Dialog {
 public:
  // Both records stay the caller's.
  CSynchroniseDatabaseDifferencesDlg(LocationRecord* local, LocationRecord* service, ui::ImageList* images,
                                     ui::Window* parent);

  // Takes the service values of the rows whose service side is chosen into
  // the local record; true when at least one row was taken.
  bool ApplyChosenServiceValues();
  // The rows whose local side is chosen as "key=value " pairs (values
  // percent-encoded); true when at least one row was chosen so, even a row
  // that adds no text (type and sensors).
  bool BuildServiceUpdateQuery(std::string& query) const;

  const CDifferencesGridCtrl& Grid() const { return grid_; }

 protected:
  bool OnInitDialog() override;

 private:
  LocationRecord* local_;
  LocationRecord* service_;
  ui::ImageList* images_;
  CDifferencesGridCtrl grid_;
};
