#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/page_test_support.h"
#include "common/system_settings.h"
#include "platform/text.h"
#include "platform/ui/transcript.h"
#include "support/temp_folder.h"
#include "params/gprs_settings.h"

namespace gprs_test {

inline constexpr std::pair<int, const char*> kWords[] = {
    {0, "OK"},           {1, "Cancel"},        {194, "minutes"},
    {245, "Remove"},     {601, "Select"},      {603, "Enabled"},
    {604, "Time"},       {605, "Destination"}, {606, "Call time"},
    {665, "hours"},      {667, "Export"},      {1072, "Enabled"},
    {1084, "E-mail"},    {1278, "GPRS network"}, {1291, "Call frequency"},
    {1294, "Call frequency %d"}, {1299, "Add"}, {1300, "A network name is needed."},
    {1304, "(no stored network)"}, {1306, "Window start"}, {1307, "Window end"},
    {1336, "FTP server"}, {1381, "UDP server"}, {1429, "Normal frequency"},
    {1430, "Alarm frequency"},
};

// An e-mail or server set-up of the data kind: two addresses, two servers
// with folders, and the first eight call times to destination 1.
inline CommsSettingsImage Settings(int kind) {
  CommsSettingsImage image{};
  image.SetDefaults();
  image.bytes[CommsSettingsImage::kDataDestination] = static_cast<std::uint8_t>(kind);
  gprs::SetText(image, CommsSettingsImage::kEmail1, 40, "one@example.org");
  gprs::SetText(image, CommsSettingsImage::kEmail2, 40, "two@example.org");
  gprs::SetText(image, CommsSettingsImage::kServer1Address, 64, "ftp.one");
  gprs::SetText(image, CommsSettingsImage::kServer1Folder, 32, "in1");
  gprs::SetText(image, CommsSettingsImage::kServer2Address, 64, "ftp.two");
  gprs::SetText(image, CommsSettingsImage::kServer2Folder, 32, "in2");
  for (int k = 0; k < 8; ++k) gprs::SetCallTime(image, k, {static_cast<std::uint8_t>(5 * k), static_cast<std::uint8_t>(k), 0});
  return image;
}

// A dialog test with the words, a settings object whose data and settings
// folders are a fresh current folder, and a transcript of everything shown.
class GprsDialogTest : public page_test::PageTest {
 protected:
  GprsDialogTest() {
    for (const auto& [n, t] : kWords) words_.Set(n, t);
    settings_.SetSettingsFolder(folder_.path());
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, folder_.path());
    SetSystemSettings(&settings_);
  }
  ~GprsDialogTest() override {
    if (previous_) ui::InstallTranscript(std::move(previous_));
    SetSystemSettings(nullptr);
  }

  // Plays the script with a transcript into the folder.
  page_test::RecordingDriver& PlayRecorded(std::string_view script) {
    page_test::RecordingDriver& d = Play(script);
    auto t = std::make_unique<ui::Transcript>();
    EXPECT_TRUE(t->Open(TranscriptPath(), false));
    previous_ = ui::InstallTranscript(std::move(t));
    return d;
  }
  std::string TranscriptPath() const { return folder_ / "transcript.jsonl"; }

  // The transcript (closed first) as text and as JSON lines.
  std::string TranscriptText() {
    ui::InstallTranscript(std::move(previous_));
    std::ifstream in(TranscriptPath());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<nlohmann::json> TranscriptLines() {
    std::vector<nlohmann::json> out;
    std::string all = TranscriptText();
    std::size_t start = 0;
    while (start < all.size()) {
      const std::size_t end = all.find('\n', start);
      out.push_back(nlohmann::json::parse(all.substr(start, end - start)));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return out;
  }
  // A control of the first "dialog" event of the template.
  static nlohmann::json ControlOf(const std::vector<nlohmann::json>& lines, int templateId, int id,
                                  const char* event = "dialog") {
    for (const auto& l : lines)
      if (l["event"] == event && l["template"] == templateId)
        for (const auto& c : l["controls"])
          if (c["id"] == id) return c;
    return {};
  }

  CurrentTempFolder folder_;
  CSystemSettings settings_;
  std::unique_ptr<ui::Transcript> previous_;
};

}  // namespace gprs_test
