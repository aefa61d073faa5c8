/*
 * Declares the page on which an identity and a name are typed, and its two derived pages. The base
 * owns the identity and name strings that are exchanged with its two edits, and it calls three
 * virtual hooks that do nothing by default. The derived pages override the change hooks to keep a
 * padded identity for their getters and to rewrite the wizard summary.
 */
#pragma once

#include <string>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;

// A page on which an identity and a name are typed; the identity keeps only
// letters, digits, '_' and '-'.
class CNameEntryWizardPage : public ui::Dialog {
 public:
  static constexpr int kIdentityLabel = 7187;
  static constexpr int kIdentityEdit = 7188;
  static constexpr int kNameLabel = 7015;
  static constexpr int kNameEdit = 7016;

  CNameEntryWizardPage(CWizardFrameDlg* wizard, int step, std::string initialIdentity, int identityLimit,
                       int nameLimit, ui::Window* parent);

  const std::string& GetIdentity() const { return identity_; }
  const std::string& GetName() const { return name_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  // Called once at the end of OnInitDialog, after the initial values are shown and the change
  // handlers are mapped.
  virtual void OnPageInit() {}
  // Called after each identity edit, once identity_ holds the filtered text.
  virtual void OnIdentityChanged() {}
  virtual void OnNameChanged() {}

  CWizardFrameDlg* wizard_;
  int step_;
  int identityLimit_;
  int nameLimit_;
  std::string identity_;
  std::string name_;
  // Read only in OnInitDialog, to seed identity_.
  std::string initialIdentity_;

 private:
  void IdentityEdited();
};

// The zone's identity and name (step 7 of both wizards).
class CIdentityWizardPage : public CNameEntryWizardPage {
 public:
  CIdentityWizardPage(CWizardFrameDlg* wizard, int step, std::string initialIdentity, int identityLimit,
                      int nameLimit);
  const std::string& GetPaddedIdentity() const { return padded_; }

 protected:
  void OnIdentityChanged() override;
  void OnNameChanged() override;

 private:
  void WriteSummary();
  std::string padded_;
};

// The location's identity and name.
class CNameWizardPage : public CNameEntryWizardPage {
 public:
  CNameWizardPage(CWizardFrameDlg* wizard, int step, std::string initialIdentity, int identityLimit, int nameLimit,
                  int typeCode);
  const std::string& GetLocationText() const { return location_; }

 protected:
  void OnIdentityChanged() override;
  void OnNameChanged() override;

 private:
  void WriteSummary();
  std::string location_;
  int type_;
};
