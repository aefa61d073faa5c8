#pragma once

#include <string>

#include "common/logger_parameters_page.h"

namespace ui {
class ImageList;
class ListView;
}  // namespace ui

// A page with two report lists, each with a button that edits its selected
// item. A subclass fills the lists and edits an item when asked.
class CReportList2ParametersDialog : public CLoggerParametersPage {
 public:
  static constexpr int kFirstList = 7234;
  static constexpr int kFirstButton = 7235;
  static constexpr int kSecondList = 7238;
  static constexpr int kSecondButton = 7239;

  // Column counts outside 1-4 are taken as the nearest of them; a null header
  // is an empty text.
  CReportList2ParametersDialog(ui::ImageList* images, int firstCount, const char* first1, const char* first2,
                               const char* first3, const char* first4, int secondCount, const char* second1,
                               const char* second2, const char* second3, const char* second4,
                               ui::Window* parent);

  void SetUpFirstListColumns();
  void SetUpSecondListColumns();
  void OnEditFirst();
  void OnEditSecond();

  virtual void FillFirstList() {}
  virtual void FillSecondList() {}
  virtual void EditFirstListItem(int /*index*/) {}
  virtual void EditSecondListItem(int /*index*/) {}

  ui::ListView* FirstList() const;
  ui::ListView* SecondList() const;

 protected:
  bool OnInitDialog() override;

 private:
  std::string firstHeaders_[4];
  std::string secondHeaders_[4];
  int firstCount_;
  int secondCount_;
  ui::ImageList* images_;
};
