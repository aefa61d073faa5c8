#pragma once

#include <string>
#include <string_view>

#include "platform/ui/dialog.h"

// The base of every page of a parameter sheet, a type sheet and several
// wizard pages: a child dialog with a caption (its tab or tree text) and the
// two-phase commit the sheets rely on.
class CLoggerParametersPage : public ui::Dialog {
 public:
  CLoggerParametersPage(int templateId, ui::Window* parent);
  // The dialog base destroys the window when it still exists.
  ~CLoggerParametersPage() override = default;

  void SetCaption(std::string_view caption) { caption_ = caption; }
  const std::string& GetCaption() const { return caption_; }

  // checkOnly 1: check the fields and return 0 to keep the user on the page
  // (the page has told them why); checkOnly 0: store the fields. The base
  // has nothing to check or store.
  virtual int UpdateParameters(int checkOnly);

 private:
  std::string caption_;
};
