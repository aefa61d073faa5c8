/*
 * Writes the XML listing of locations. Open starts a replacing file and writes its head, each
 * WriteLogger adds one logger element built from a LocationRecord's fixed byte fields, and Finish
 * closes the elements and commits the file. The calls must come in that order. count_ numbers the
 * loggers from 1, and openTime_, taken once at Open, dates every logger the same.
 */
#include "store/logger_list_xml_file.h"

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "store/location_folders.h"
#include "store/location_record.h"

namespace xml = platform::xml;
namespace lr = location_record;

namespace {

std::string Field(const LocationRecord& r, std::size_t at, std::size_t size) {
  return std::string(text::FieldText(r.bytes.data() + at, size));
}

// "<name>text</name>" with the text mapped to UTF-8 and escaped once.
std::string TextElement(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ">" + CLoggerListXmlFile::Escape(xml::Latin1ToUtf8(value)) + "</" +
         std::string(name) + ">";
}

float FloatAt(const LocationRecord& r, std::size_t at) { return bytes::F32(r.bytes.data() + at); }
double DoubleAt(const LocationRecord& r, std::size_t at) { return bytes::F64(r.bytes.data() + at); }

// Offsets inside one channel record, added to the channel's start from channelAt, not to the start
// of the location record.
constexpr std::size_t kChannelKindInRecord = 10;
constexpr std::size_t kFlowPulseFactorInRecord = 12;
constexpr std::size_t kOffsetInRecord = 16;

}  // namespace

std::string TrimNumberLine(std::string line) {
  while (line.find("00<") != std::string::npos) line = text::ReplaceAll(line, "00<", "0<");
  return line;
}

bool LocationXmlPath(std::string_view dataFolder, std::string_view key, std::string& path) {
  if (!IsSafePathId(key)) return false;
  path = platform::files::JoinPath(platform::files::JoinPath(dataFolder, "WebDocs"),
                                   "fennicdb" + std::string(key) + ".xml");
  return true;
}

std::string CLoggerListXmlFile::Escape(std::string_view s) {
  // Ampersands are replaced before anything else; otherwise the & of each &lt; or &quot; just
  // written would become &amp;.
  std::string out = text::ReplaceAll(s, "&", "&amp;");
  out = text::ReplaceAll(out, "\"", "&quot;");
  out = text::ReplaceAll(out, "'", "&apos;");
  out = text::ReplaceAll(out, "<", "&lt;");
  return text::ReplaceAll(out, ">", "&gt;");
}

void CLoggerListXmlFile::Line(std::string_view line) { file_.WriteString(line); }

bool CLoggerListXmlFile::Open(const std::string& path, int idPart1Length, int idPart2Length) {
  if (file_.Open(path, true) != platform::files::OpenError::None) return false;
  // Ids start at 1 and count() runs one ahead: after three loggers it returns 4.
  count_ = 1;
  openTime_ = platform::clock::NowUtc();
  Line("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
  Line("<fennic>\n");
  Line(TextElement("dbformat", text::Format("%d:%d", idPart1Length, idPart2Length)));
  Line("<loggers>\n");
  return true;
}

void CLoggerListXmlFile::WriteLogger(const LocationRecord& r) {
  auto element = [&](std::string_view name, std::string_view value) {
    Line(TextElement(name, value) + "\n");
  };
  Line("<logger>\n");
  Line(TextElement("id", text::Format("%d", count_)) + "\n");
  // The time is Open's, not the moment of this call, and the fraction is always written as .0.
  const platform::clock::CivilTime t = platform::clock::ToLocal(openTime_);
  Line(TextElement("dateUpdated", text::Format("%04d-%02d-%02d %02d:%02d:%02d.0", t.year, t.month, t.day,
                                               t.hour, t.minute, t.second)) +
       "\n");
  const std::string mobile = Field(r, lr::kMobileNumber, lr::kMobileNumberSize);
  const std::string data = Field(r, lr::kDataNumber, lr::kDataNumberSize);
  // A location with only a data number still gets a mobileNumber holding that data number; with
  // neither, both elements are left out.
  if (!mobile.empty() || !data.empty()) element("mobileNumber", mobile.empty() ? data : mobile);
  if (!data.empty()) element("gsmDataNumber", data);
  const std::string serial = Field(r, lr::kSerialNumber, lr::kSerialNumberSize);
  if (!serial.empty()) element("serialNumber", serial);
  element("type", WordText(FindLoggerType(r.bytes[lr::kLoggerType]).nameText));
  element("siteId", Field(r, lr::kKey, lr::kKeySize));
  const std::string name = Field(r, lr::kName, lr::kNameSize);
  if (!name.empty()) element("siteName", name);
  element("quiet", "false");
  const double latitude = DoubleAt(r, lr::kLatitude);
  const double longitude = DoubleAt(r, lr::kLongitude);
  // Either coordinate being zero blanks both; otherwise each is divided by 3600, so a stored
  // 216000 is written 60.000000, untrimmed since it goes through element.
  if (latitude == 0 || longitude == 0) {
    element("latitude", "");
    element("longitude", "");
  } else {
    element("latitude", text::Format("%f", latitude / 3600));
    element("longitude", text::Format("%f", longitude / 3600));
  }
  auto typeName = [&](int k) {
    return Field(r, lr::kChannelTypes + kChannelTypeEntrySize * static_cast<std::size_t>(k) + lr::kChannelTypeName,
                 lr::kChannelTypeNameSize);
  };
  auto channelAt = [&](int k) { return lr::kChannelRecords + kChannelRecordSize * static_cast<std::size_t>(k); };
  auto number = [&](std::string_view name_, float value) {
    return TrimNumberLine(TextElement(name_, text::Format("%f", static_cast<double>(value))) + "\n");
  };
  // The first loop writes the flat channelNType and flowPulseFactorN elements; the second repeats
  // the same types and factors nested per channel, with names and offsets.
  for (int k = 0; k < 4; ++k) {
    element(text::Format("channel%dType", k + 1), typeName(k));
    const std::uint8_t kind = r.bytes[channelAt(k) + kChannelKindInRecord];
    if (kind == 0 || kind == 2)
      Line(number(text::Format("flowPulseFactor%d", k + 1), FloatAt(r, channelAt(k) + kFlowPulseFactorInRecord)));
  }
  Line("<channels>\n");
  for (int k = 0; k < 4; ++k) {
    Line(text::Format("<channel number=\"%d\">\n", k + 1));
    const std::string channelText =
        Field(r, lr::kChannelTexts + lr::kChannelTextSize * static_cast<std::size_t>(k), lr::kChannelTextSize);
    if (!channelText.empty()) element("channelName", channelText);
    const std::uint8_t kind = r.bytes[channelAt(k) + kChannelKindInRecord];
    // An offset is written only for channels whose kind byte is 0, while kind 2 gets a factor
    // without it.
    if (kind == 0) Line(number("offset", FloatAt(r, channelAt(k) + kOffsetInRecord)));
    if (kind == 0 || kind == 2)
      Line(number("flowPulseFactor", FloatAt(r, channelAt(k) + kFlowPulseFactorInRecord)));
    element("name", typeName(k));
    Line("</channel>\n");
  }
  Line("</channels>\n");
  Line("</logger>\n");
  // count_ advances only after the element is complete, so the next logger gets the next id.
  ++count_;
}

bool CLoggerListXmlFile::Finish() {
  Line("</loggers>\n");
  Line("</fennic>\n");
  return file_.Commit();
}
