#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/dialog.h"

class CLoggerSession;
struct ConnectionJob;

// The text of a logger's memory dump: rows "%04x " (the row's address) and
// sixteen bytes as two hex digits each, one blank apart.
class MemoryDumpText {
 public:
  // Reads the first file that matches the pattern whole; none gives an
  // empty text.
  void Load(const std::string& pattern);
  void SetText(std::string text) { text_ = std::move(text); }
  // False (and 0) when the row is missing or the byte is not two hex digits.
  bool ReadByte(std::uint16_t address, std::uint8_t& byte) const;
  // Low byte at the address, high byte after it; a missing byte reads 0.
  bool ReadWord(std::uint16_t address, std::uint16_t& word) const;
  void Free() { text_.clear(); }

 private:
  std::string text_;
};

// The two calibration words of a channel: the count at the first entered
// value on the line through the logger's two reference points, and a tenth
// of the third value times the count span of the second, rounded. False
// (words untouched) when the points do not span a value range or a word
// does not fit 16 bits. With countsSigned the reference counts are signed.
struct ReferencePoints {
  std::uint16_t value1 = 0;  // thousandths
  std::uint16_t count1 = 0;
  std::uint16_t value2 = 0;  // thousandths
  std::uint16_t count2 = 0;
  bool Unprogrammed() const { return value1 == 0xFFFF || count1 == 0xFFFF || value2 == 0xFFFF || count2 == 0xFFFF; }
};
bool CalibrationWordsFor(double e1, double e2, double e3, const ReferencePoints& points, bool countsSigned,
                         std::uint16_t& word1, std::uint16_t& word2);

// Three values for each of up to four analogue channels; OK once one channel
// is checked and its values have passed the bounds questions.
class CLoggerCalEntryDialog : public ui::Dialog {
 public:
  static constexpr int kRows = 4;

  CLoggerCalEntryDialog(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent);
  ~CLoggerCalEntryDialog() override;

  // 1 with the words written when row k is checked and its words can be
  // worked out, else 0 (words untouched).
  int ComputeCalibrationWords(int row, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3,
                              std::uint16_t& word1, std::uint16_t& word2) const;
  int ComputeCalibrationWordsSigned(int row, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3,
                                    std::uint16_t& word1, std::uint16_t& word2) const;

  bool checked(int row) const { return checked_[static_cast<std::size_t>(row)] != 0; }
  float value(int row, int n) const;
  void SetValues(int row, float v1, float v2, float v3, bool check);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  bool OnCommand(int id, int code) override;

 private:
  void UpdateOkButton();
  bool Ask(int text, int caption) const;

  std::array<float, kRows> value1_{};
  std::array<float, kRows> value2_{};
  std::array<float, kRows> value3_{};
  std::array<std::int32_t, kRows> checked_{};
  std::unique_ptr<ConnectionJob> job_;
  CLoggerSession* session_;
  bool initialising_ = false;
};
