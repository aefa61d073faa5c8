/*
 * Tests synchronising logger locations with a web service that lists loggers as XML. The free
 * functions come first: adapter and software texts, keys built from mobile numbers, factor
 * parsing, and WriteServiceValues, which copies a service logger into a location record. The
 * fixture then drives CSynchroniseHarborixDlg end to end. It writes the settings, creates empty
 * zone and location stores, sets the word texts, redirects the service host to the loopback
 * recorders and writes a default location file, in that order. Each dialog test plays a user
 * script, runs DoModal and then checks the requests sent, the saved list file, the stored records
 * and the prepared updates.
 */
#include "transfer/synchronise_harborix_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/page_test_support.h"
#include "common/system_settings.h"
#include "params/model/location_writer.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/net.h"
#include "platform/system.h"
#include "platform/text.h"
#include "store/channel_record.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/store_version.h"
#include "store/zone_table.h"
#include "support/net/http_recorder.h"
#include "support/net/net_hooks.h"
#include "support/net/recording_proxy.h"
#include "support/net/test_certificates.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

namespace files = platform::files;
namespace lr = location_record;
using Reply = HttpRecorder::Reply;

// Index of the port-table row and of the web-service record that SetUp fills; Web() and Base()
// address the same record.
constexpr int kRow = 5;
// Holds '&', '=', space and '+' so the query escaping shows: the request is expected to carry them
// as %26, %3d, %20 and %2b.
constexpr char kPassword[] = "p&ss=1 +x";

// Unit kind of channel-type entry k, read as a 16-bit value at its fixed offset in the record
// bytes.
std::uint16_t Kind(const LocationRecord& r, int k) {
  return bytes::U16(r.bytes.data() + lr::kChannelTypes + kChannelTypeEntrySize * k + channel_type_entry::kUnitKind);
}
// Scale of channel record k, read as a 32-bit float.
float Factor(const LocationRecord& r, int k) {
  return bytes::F32(r.bytes.data() + lr::kChannelRecords + kChannelRecordSize * k + channel_record::kScale);
}
// Transducer kind of channel record k, a single byte.
std::uint8_t Transducer(const LocationRecord& r, int k) {
  return r.bytes[lr::kChannelRecords + kChannelRecordSize * k + channel_record::kTransducerKind];
}

// The eight pinned address bytes print as sixteen hex digits. The software text joins
// "Vellichordan", the version with its dots dropped ("V4.84.1" becomes "V4841") and the adapter
// text with '+'.
TEST(SynchroniseText, SoftwareTextAndAdapter_AsThePartsExample) {
  const platform::system::AdapterAddress address{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x00};
  platform::system::testing::ScopedAdapterAddress pinned(address);
  EXPECT_EQ(GetAdapterAddressText(), "0011223344550000");
  EXPECT_EQ(LoggerListSoftwareText("V4.84.1", GetAdapterAddressText()), "Vellichordan+V4841+0011223344550000");
}

// A long number keeps its last seven characters ("0123456789" gives "3456789"). A short one
// overwrites the end of the default key ("12345" over "AB00000" gives "AB12345"). Letters come out
// upper-case, an empty default pads with spaces on the left, and an empty number gives the default
// key.
TEST(SynchroniseText, KeysFromMobileNumbers) {
  struct Case {
    const char* number;
    const char* defaultKey;
    const char* key;
  } cases[] = {
      {"0123456789", "AB00000", "3456789"},
      {"12345", "AB00000", "AB12345"},
      {"1234567", "AB00000", "1234567"},
      {"+44abc7890", "", "ABC7890"},
      {"12", "", "     12"},
      {"", "AB00000", "AB00000"},
  };
  // The number is streamed so that a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(ServiceLocationKey(c.number, c.defaultKey), c.key) << c.number;
}

// Absent, zero, empty, non-numeric, "nan" and out-of-range ("1e400") texts all give 1. Surrounding
// spaces are accepted and a negative value is kept. A comma is not a decimal point, so "3,5" reads
// as 3.
TEST(SynchroniseText, Factors_ReadWithADotWhateverTheLocale_ZeroOrNoNumberGiveOne) {
  struct Case {
    std::optional<std::string> text;
    float factor;
  } cases[] = {
      {std::nullopt, 1.0f}, {"0", 1.0f},  {"", 1.0f},     {"abc", 1.0f},    {"nan", 1.0f},
      {"2.5", 2.5f},        {" 1.25 ", 1.25f}, {"3,5", 3.0f}, {"-0.5", -0.5f}, {"1e400", 1.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(ServiceFactor(c.text), c.factor) << c.text.value_or("(absent)");
}

// One row of the WriteServiceValues table. The service logger's type text and channel-0 values go
// in; the record's logger type and channel 0 are what comes out.
struct ValuesCase {
  const char* name;
  const char* type;
  std::uint8_t typeCode;
  std::optional<std::string> channelType;
  std::optional<std::string> factor;
  std::uint16_t kind;  // 0: channel left as it was
  float expectFactor;
  std::uint8_t expectTransducer;
};

class ServiceValues : public page_test::PageTest, public ::testing::WithParamInterface<ValuesCase> {};

// The record starts as type 56 with a channel-0 offset of 7.0, and a copy is kept. This shows both
// a type text that maps to nothing and a channel that is reset or left alone.
TEST_P(ServiceValues, TypeTextsExact_ChannelsByTheirTypeText) {
  const ValuesCase& c = GetParam();
  words_.Set(60, "Pressure");
  words_.Set(61, "Flow");
  LocationRecord r;
  InitLocationRecord(r);
  r.bytes[lr::kLoggerType] = 56;
  bytes::PutF32(r.bytes.data() + lr::kChannelRecords + channel_record::kOffset, 7.0f);
  const LocationRecord before = r;
  // The 60-character name is expected cut to 49 characters and the serial cut to its first ten
  // ("SER-123456"). The mobile number is kept whole.
  ServiceLogger logger{"9", "0123456789", "SER-123456789", c.type, "site", std::string(60, 'n'), {}, {}};
  logger.channelTypes[0] = c.channelType;
  logger.flowPulseFactors[0] = c.factor;
  WriteServiceValues(r, logger);
  LocationView v(r);
  EXPECT_EQ(v.LoggerType(), c.typeCode);
  EXPECT_EQ(v.Name(), std::string(49, 'n'));
  EXPECT_EQ(v.SerialNumber(), "SER-123456");
  EXPECT_EQ(v.MobileNumber(), "0123456789");
  const std::size_t at = lr::kChannelRecords;
  // Kind 0 in the table means the whole channel record and its type entry must match the copy
  // taken before the write.
  if (c.kind == 0) {
    EXPECT_EQ(0, std::memcmp(r.bytes.data() + at, before.bytes.data() + at, kChannelRecordSize));
    EXPECT_EQ(Kind(r, 0), Kind(before, 0));
    return;
  }
  EXPECT_EQ(Kind(r, 0), c.kind);
  EXPECT_EQ(Factor(r, 0), c.expectFactor);
  EXPECT_EQ(Transducer(r, 0), c.expectTransducer);
  // The offset of 7.0 written before the call is reset to zero whenever the channel is written.
  EXPECT_EQ(bytes::F32(r.bytes.data() + at + channel_record::kOffset), 0.0f);
  EXPECT_EQ(r.bytes[at + channel_record::kCalibrationFlag], 0);  // cleared, then filled
}

// Only the exact texts "JT GPRS" (13) and "Quistrel" (163) change the type; "jt gprs" leaves 56.
// Flow gives kind 2, with a factor of 1 when the factor is zero or absent. Leak, Noise and Spread
// give kinds 26, 28 and 27 with the given factor. Pressure always gives kind 1, factor 0.1 and
// transducer 2, whatever factor is sent. Any other channel text, a lower-case one or none at all
// leaves the channel as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceValues,
    ::testing::Values(ValuesCase{"JtGprs_Type13_FlowFactorZero", "JT GPRS", 13, "Flow", "0", 2, 1.0f, 0},
                      ValuesCase{"Quistrel_Type163_FlowNoFactor", "Quistrel", 163, "Flow", std::nullopt, 2, 1.0f, 0},
                      ValuesCase{"LowerCaseType_Unchanged_LeakFactor", "jt gprs", 56, "Leak", "2.5", 26, 2.5f, 0},
                      ValuesCase{"NoiseKind28", "other", 56, "Noise", "4", 28, 4.0f, 0},
                      ValuesCase{"SpreadKind27", "other", 56, "Spread", "0.5", 27, 0.5f, 0},
                      ValuesCase{"PressureAlwaysTenth_Byte10Is2", "JT GPRS", 13, "Pressure", "5", 1, 0.1f, 2},
                      ValuesCase{"OtherChannelText_LeftAsItWas", "JT GPRS", 13, "Level", "5", 0, 0, 0},
                      ValuesCase{"LowerCaseChannelText_LeftAsItWas", "JT GPRS", 13, "flow", "5", 0, 0, 0},
                      ValuesCase{"NoChannelElement_LeftAsItWas", "JT GPRS", 13, std::nullopt, "5", 0, 0, 0}),
    test_names::ByName());

// The stores, the settings and a web-service row; the service answers from
// the recorder on loopback (http on 80 and https on 443 of service.test).
class SynchroniseTest : public page_test::PageTest {
 protected:
  // The recorders must already be listening. The id part lengths 4 and 3 make a zone id from a
  // key's first four characters, as in zone "3456" for key "3456789". Fields of the web record:
  // the base URL at 0 (201 bytes), the user at 201 (51) and the password at 252 (51).
  void SetUp() override {
    ASSERT_TRUE(http_.ok()) << http_.error();
    ASSERT_TRUE(https_.ok()) << https_.error();
    std::uint8_t* b = settings_.Bytes();
    text::CopyText(reinterpret_cast<char*>(b + settings_pos::kDataFolder), settings_pos::kDataFolderSize,
                   data_.path());
    settings_.SetSettingsFolder(data_.path());
    settings_.SetIdPartLengths(4, 3);
    b[settings_pos::kPhoneCompareOptions] = 9;
    std::uint8_t* row = b + settings_pos::kPortTable + kRow * settings_pos::kPortRowSize;
    row[0] = 1;
    row[2] = 19;
    Base("https://service.test/Harborix/");
    text::CopyText(reinterpret_cast<char*>(Web() + 201), 51, "field user");
    text::CopyText(reinterpret_cast<char*>(Web() + 252), 51, kPassword);
    bytes::PutI32(b + 24322, 1);  // two seconds to read
    SetSystemSettings(&settings_);
    // The store environment and version counters are reset so that each test starts from fresh,
    // empty zone and location tables in the data folder.
    ClearStoreEnvironment();
    LastStoreVersion = CurrentStoreVersion = 0;
    for (const char* table : {"zonedb", "loggerdb"}) {
      CRecordStore store;
      store.Open(data_.path(), table, false, false);
      ASSERT_EQ(store.Create(4, 3), 0);
    }
    // Word texts shown by the dialog and its differences grid, including the formats that take a
    // channel number.
    for (auto [n, t] : {std::pair{60, "Pressure"}, {61, "Flow"}, {764, "Leak"}, {1532, "Synchronise"},
                        {1533, "Downloading"}, {1534, "Received"}, {1535, "Go"}, {220, "Name"}, {1536, "Sensor %d"},
                        {1537, "Factor %d"}, {1538, "Offset %d"}}) {
      words_.Set(n, t);
    }
    // Proxy variables are removed so requests go direct. Ports 80 and 443 of the service host
    // connect to the recorders' ports, and the test authority is trusted for TLS. Tests that need
    // a proxy or an untrusted TLS connection unset the matching hooks themselves.
    hooks_.Unset("http_proxy").Unset("https_proxy").ConnectTo(kTestServiceHost, 80, http_.port())
        .ConnectTo(kTestServiceHost, 443, https_.port()).TrustTestAuthority();
    // The default location: key "AB00000".
    LocationRecord defaults;
    // Saved as defloctn.cfg: a container with one 'p' record whose length field is the payload
    // size plus 4. Its key "AB00000" is what short numbers are padded from.
    InitLocationRecord(defaults);
    LocationView(defaults).SetKey("AB00000");
    const container_bytes::Bytes payload(defaults.bytes.begin(), defaults.bytes.end());
    const auto file = container_bytes::Container(
        container_bytes::RawRecord('p', 0, static_cast<unsigned>(payload.size() + 4), payload));
    ASSERT_TRUE(files::WriteFileAtomic(data_.Path("defloctn.cfg"), file.data(), file.size()));
  }
  // The global settings pointer is cleared because settings_ is destroyed with the fixture.
  void TearDown() override {
    SetSystemSettings(nullptr);
    LastStoreVersion = CurrentStoreVersion = 0;
  }

  // Start of web-service record kRow inside the settings bytes.
  std::uint8_t* Web() {
    return settings_.Bytes() + settings_pos::kWebServiceRecords + kRow * settings_pos::kWebServiceRecordSize;
  }
  void Base(const char* base) { text::CopyText(reinterpret_cast<char*>(Web()), 201, base); }

  // A stored location as an earlier synchronisation would have left it.
  void Store(const char* key, const ServiceLogger& logger, float flowFactor = 0) {
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey(key);
    WriteServiceValues(r, logger);
    if (flowFactor != 0) bytes::PutF32(r.bytes.data() + lr::kChannelRecords + channel_record::kScale, flowFactor);
    // A local offset is not compared.
    bytes::PutF32(r.bytes.data() + lr::kChannelRecords + channel_record::kOffset, 0.75f);
    ZoneRecord zone{};
    text::CopyText(zone.zoneId, std::string(key).substr(0, 4));
    CLocationWriter writer;
    ASSERT_NE(writer.SaveZone(zone), 0);
    ASSERT_EQ(writer.SaveLocation(r, nullptr, nullptr, nullptr, 0, 1), 1);
  }
  // True only when the table's Read reports 0.
  bool Read(const std::string& key, LocationRecord& r) {
    CLocationTable table;
    table.Open(data_.path(), false);
    return table.Read(key, r) == 0;
  }
  bool ZoneStored(const std::string& id) {
    CZoneTable table;
    table.Open(data_.path(), false);
    ZoneRecord z{};
    return table.Read(id, z) == 0;
  }
  // Every stored record's bytes, by key.
  std::map<std::string, std::vector<std::uint8_t>> Stores() {
    std::map<std::string, std::vector<std::uint8_t>> out;
    CLocationTable table;
    table.Open(data_.path(), false);
    LocationRecord r;
    for (std::uint8_t s = table.ReadFirst(r); s == 1; s = table.ReadNext(r))
      out[std::string(LocationView(r).Key())] = std::vector<std::uint8_t>(r.bytes.begin(), r.bytes.end());
    return out;
  }
  // The script is queued before the dialog exists so the scripted user can answer the dialogs
  // DoModal shows. The dialog is kept so that tests can read PreparedUpdates afterwards.
  int RunDialog(const std::string& script) {
    Play(script);
    dialog_ = std::make_unique<CSynchroniseHarborixDlg>(nullptr, nullptr);
    return static_cast<int>(dialog_->DoModal());
  }

  // A JT GPRS logger with a flow channel 0 and the given factor, shaped like the matching entries
  // of kList.
  static ServiceLogger Logger(const char* mobile, const char* name, const char* factor = "2") {
    ServiceLogger l{"1", mobile, "S1", "JT GPRS", "site", name, {}, {}};
    l.channelTypes[0] = "Flow";
    l.flowPulseFactors[0] = factor;
    return l;
  }

  HttpRecorder http_;
  HttpRecorder https_{HttpRecorder::Scheme::Https};
  TempFolder data_;
  TempFolder work_;
  ScopedCurrentFolder current_{work_.path()};
  CSystemSettings settings_;
  ScopedNetHooks hooks_;
  std::unique_ptr<CSynchroniseHarborixDlg> dialog_;
};

// Seven loggers, one per case. 101 is new with a long number; 102 is new with a short number; 103
// matches what Store saves; 104 differs in name and factor; 105 has no siteId; 106 has a
// lower-case type; 107 has a '/' in its number.
constexpr char kList[] = R"(<?xml version="1.0" encoding="utf-8"?>
<loggers>
  <logger><id>101</id><mobileNumber>0123456789</mobileNumber><serialNumber>N1</serialNumber><type>JT GPRS</type>
    <siteId>1</siteId><siteName>New hill</siteName><channel1Type>Flow</channel1Type><flowPulseFactor1>0</flowPulseFactor1>
    <channel2Type>Pressure</channel2Type><flowPulseFactor2>9</flowPulseFactor2></logger>
  <logger><id>102</id><mobileNumber>12345</mobileNumber><serialNumber>N2</serialNumber><type>Quistrel</type>
    <siteId>2</siteId><siteName>Short</siteName></logger>
  <logger><id>103</id><mobileNumber>07700900111</mobileNumber><serialNumber>S1</serialNumber><type>JT GPRS</type>
    <siteId>3</siteId><siteName>Same</siteName><channel1Type>Flow</channel1Type><flowPulseFactor1>2</flowPulseFactor1></logger>
  <logger><id>104</id><mobileNumber>07700900222</mobileNumber><serialNumber>S1</serialNumber><type>JT GPRS</type>
    <siteId>4</siteId><siteName>New name</siteName><channel1Type>Flow</channel1Type><flowPulseFactor1>3.5</flowPulseFactor1></logger>
  <logger><id>105</id><mobileNumber>07700900333</mobileNumber><serialNumber>S5</serialNumber><type>JT GPRS</type>
    <siteName>No site id</siteName></logger>
  <logger><id>106</id><mobileNumber>07700900444</mobileNumber><serialNumber>S6</serialNumber><type>jt gprs</type>
    <siteId>6</siteId><siteName>Lower type</siteName></logger>
  <logger><id>107</id><mobileNumber>0770/900555</mobileNumber><serialNumber>S7</serialNumber><type>JT GPRS</type>
    <siteId>7</siteId><siteName>Bad number</siteName></logger>
</loggers>)";

// 103 matches its stored record, so only 104 (stored name "Old name" and factor 2.0, service "New
// name" and 3.5) opens difference dialog 7386. Pressing 1 on 7385 starts the run. Clicking cell
// (1, 0) keeps the local name, and the second press 1 accepts.
TEST_F(SynchroniseTest, WholeList_OverTls_CreatesMissingAndAppliesTheChosenDifferences) {
  Store("0900111", Logger("07700900111", "Same"));
  Store("0900222", Logger("07700900222", "Old name"), 2.0f);
  https_.SetReplies({Reply::Body(kList)});
  platform::system::testing::ScopedAdapterAddress pinned({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x00});
  // One dialog only (logger 104): its name row is kept local, the factor
  // row stays on the service side.
  EXPECT_EQ(RunDialog("when dialog 7385 is shown\npress 1\nwhen dialog 7386 is shown\nclick grid 7359 cell 1 0\npress 1"),
            ui::IDOK);
  EXPECT_TRUE(user_->boxes.empty());
  EXPECT_TRUE(user_->Finished());

  // Exactly one GET, over https only.
  const auto requests = https_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/Harborix/loggerapi.html");
  // Escapes are case-free; the kit writes them in lower case.
  EXPECT_EQ(text::ToLower(requests[0].query),
            "action=getloggers&username=field%20user&password=p%26ss%3d1%20%2bx"
            "&software=vellichordan+v4841+0011223344550000");
  EXPECT_TRUE(http_.Requests().empty());
  // The list body is saved with a CRLF appended.
  std::string saved;
  ASSERT_TRUE(files::ReadWholeFile(data_.Path("HarborixLoggers.xml"), saved));
  EXPECT_EQ(saved, std::string(kList) + "\r\n");

  // Logger 101's channel 0 had factor 0, so it stores 1. Its Pressure channel 1 gets 0.1 and
  // transducer 2 even though the service sent 9.
  LocationRecord r;
  ASSERT_TRUE(Read("3456789", r));  // new: the last seven characters
  EXPECT_TRUE(ZoneStored("3456"));
  EXPECT_EQ(LocationView(r).Name(), "New hill");
  EXPECT_EQ(LocationView(r).LoggerType(), 13);
  EXPECT_EQ(Factor(r, 0), 1.0f);
  EXPECT_EQ(Kind(r, 1), 1);
  EXPECT_EQ(Factor(r, 1), 0.1f);
  EXPECT_EQ(Transducer(r, 1), 2);
  ASSERT_TRUE(Read("AB12345", r));  // short: over the default key
  EXPECT_TRUE(ZoneStored("AB12"));
  EXPECT_EQ(LocationView(r).LoggerType(), 163);
  EXPECT_EQ(LocationView(r).SerialNumber(), "N2");
  // The name kept local stays, while the factor row left on the service side brings in 3.5.
  ASSERT_TRUE(Read("0900222", r));
  EXPECT_EQ(LocationView(r).Name(), "Old name");
  EXPECT_EQ(Factor(r, 0), 3.5f);
  ASSERT_TRUE(Read("0900444", r));  // lower-case type: the default type stays
  EXPECT_EQ(LocationView(r).Name(), "Lower type");
  EXPECT_FALSE(Read("0900333", r));  // no siteId: passed over
  // Five records: the two stored before plus 3456789, AB12345 and 0900444. Loggers 105 and 107 add
  // nothing.
  const auto stores = Stores();
  EXPECT_EQ(stores.size(), 5u);  // nothing for the number with a separator
  for (const auto& [key, bytes] : stores) EXPECT_EQ(key.find('/'), std::string::npos);

  // The name kept local becomes the one update to send back: the update URL with escaped
  // credentials, then siteName with the local value. Here the escapes are upper-case. No error log
  // is written for a successful download.
  ASSERT_EQ(dialog_->PreparedUpdates().size(), 1u);
  EXPECT_EQ(dialog_->PreparedUpdates()[0],
            "https://service.test/Harborix/loggerupdate.html?username=field%20user&password=p%26ss%3D1%20%2Bx "
            "siteName=Old%20name ");
  EXPECT_FALSE(files::Exists(work_.Path("HarborixSyncDnldError.xml")));
}

// Pressing 2 in the difference dialog must leave every stored byte as it was and prepare no
// update.
TEST_F(SynchroniseTest, CancelInTheDifferences_SavesNothingForThatLogger) {
  Store("0900222", Logger("07700900222", "Old name"), 2.0f);
  const auto before = Stores();
  https_.SetReplies({Reply::Body(
      "<loggers><logger><id>104</id><mobileNumber>07700900222</mobileNumber><serialNumber>S1</serialNumber>"
      "<type>JT GPRS</type><siteId>4</siteId><siteName>New name</siteName></logger></loggers>")});
  RunDialog("when dialog 7385 is shown\npress 1\nwhen dialog 7386 is shown\npress 2");
  EXPECT_EQ(Stores(), before);
  EXPECT_TRUE(dialog_->PreparedUpdates().empty());
}

// The list is asked through the settings' proxy (the first row's), not
// through the proxy of the service's own row.
TEST_F(SynchroniseTest, ListDownload_GoesThroughTheSettingsProxy_NotTheServiceRowsOwn) {
  RecordingProxy global;
  RecordingProxy rowOwn;
  ASSERT_TRUE(global.ok()) << global.error();
  ASSERT_TRUE(rowOwn.ok()) << rowOwn.error();
  global.Route("service.test:80", http_.port());
  rowOwn.Route("service.test:80", http_.port());
  hooks_.Unset("BRELVINOR_NET_CONNECT_TO");
  auto explicitProxy = [](std::uint8_t* record, int port) {
    record[0] = 2;
    bytes::PutU32(record + 1, static_cast<std::uint32_t>(port));
    bytes::PutU32(record + 5, 0x7F000001);
  };
  explicitProxy(settings_.Bytes() + settings_pos::kProxySettings, global.port());
  explicitProxy(Web() + settings_pos::kProxyInRecord, rowOwn.port());
  Base("http://service.test/Harborix/");
  http_.SetReplies({Reply::Body(kList)});
  EXPECT_EQ(RunDialog("when dialog 7385 is shown\npress 1"), ui::IDOK);
  EXPECT_TRUE(user_->boxes.empty());
  const auto seen = global.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  // A request through a proxy carries the absolute URL. An rfind at position 0 checks it as a
  // prefix.
  EXPECT_EQ(seen[0].target.rfind("http://service.test/Harborix/loggerapi.html?action=getloggers&", 0), 0u)
      << seen[0].target;
  EXPECT_TRUE(rowOwn.Requests().empty());
  ASSERT_EQ(http_.Requests().size(), 1u);
  EXPECT_TRUE(files::Exists(data_.Path("HarborixLoggers.xml")));
}

// errorLog and listFile say whether the error log and the saved list are expected; trusted keeps
// the test authority hook in place.
struct FailureCase {
  const char* name;
  const char* base;
  Reply reply;
  bool trusted;
  bool errorLog;  // the client's log is written
  bool listFile;  // the list file is there (and applies nothing)
};

class SynchroniseFailure : public SynchroniseTest, public ::testing::WithParamInterface<FailureCase> {};

// The stored record is unchanged in every case. The password must not show in the log, either
// plain or escaped.
TEST_P(SynchroniseFailure, LeavesTheStoresUnchanged) {
  const FailureCase& c = GetParam();
  Store("0900222", Logger("07700900222", "Old name"));
  const auto before = Stores();
  Base(c.base);
  if (!c.trusted) hooks_.Unset("BRELVINOR_NET_CA_FILE");
  http_.SetReplies({c.reply});
  https_.SetReplies({c.reply});
  EXPECT_EQ(RunDialog("when dialog 7385 is shown\npress 1"), ui::IDOK);
  EXPECT_TRUE(user_->boxes.empty());
  EXPECT_EQ(Stores(), before);
  EXPECT_EQ(files::Exists(data_.Path("HarborixLoggers.xml")), c.listFile);
  std::string log;
  EXPECT_EQ(files::ReadWholeFile(work_.Path("HarborixSyncDnldError.xml"), log), c.errorLog);
  EXPECT_EQ(log.find("p&ss"), std::string::npos);
  EXPECT_EQ(log.find("p%26ss"), std::string::npos);
  // A request that went out shows its password masked.
  if (c.errorLog && c.trusted) {
    EXPECT_NE(log.find("password=***"), std::string::npos) << log;
  }
}

// A one-logger list that would rename the stored 0900222 if it were applied.
const char kRenamed[] =
    "<loggers><logger><id>4</id><mobileNumber>07700900222</mobileNumber><serialNumber>S1</serialNumber>"
    "<type>JT GPRS</type><siteId>4</siteId><siteName>Renamed</siteName></logger></loggers>";

// In RootOtherThanLoggers the first replace turns characters 1 to 7, "loggers" in the opening tag,
// into "Loggers". The second turns the 7 characters starting 8 from the end into "Loggers", which
// is the name in the closing tag. Both replacements keep the length, so the original size still
// points at the closing tag. A body that arrives saves the list file; a timeout, a rejected
// certificate or status 500 writes the error log instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynchroniseFailure,
    ::testing::Values(FailureCase{"SilencePastTheTimeOut", "http://service.test", Reply::Quiet(), true, true, false},
                      FailureCase{"BodyThatIsNoXml", "http://service.test", Reply::Body("<loggers><logger>"), true,
                                  false, true},
                      FailureCase{"RootOtherThanLoggers", "http://service.test",
                                  Reply::Body(std::string(kRenamed).replace(1, 7, "Loggers").replace(
                                      std::string(kRenamed).size() - 8, 7, "Loggers")),
                                  true, false, true},
                      FailureCase{"HttpsWithoutTheTestAuthority", "https://service.test", Reply::Body(kRenamed), false,
                                  true, false},
                      FailureCase{"ServerError", "http://service.test", Reply::Error(500, kRenamed), true, true, false}),
    test_names::ByName());

// A location table whose data file is longer than the format makes one (a
// sparse file on a share) cannot be listed: the user is told, and no logger
// is taken for a new one and stored a second time.
TEST_F(SynchroniseTest, DamagedLocationTable_IsReportedAndNothingIsStored) {
  // The data file is grown to 200 MiB (200 << 20). The index and names files are read first so
  // that they can be compared byte for byte after the run. The expected box text joins words 1240
  // and 740 with the data folder filled into the format.
  words_.Set(1240, "The site's location record was not found.");
  words_.Set(740, "Data folder: %s");
  Store("0900222", Logger("07700900222", "Old name"));
  const std::string dataFile = data_.Path("loggerdb.000");
  std::filesystem::resize_file(dataFile, 200u << 20);
  std::vector<std::uint8_t> index, names;
  ASSERT_TRUE(files::ReadWholeFile(data_.Path("loggerdb.idx"), index));
  ASSERT_TRUE(files::ReadWholeFile(data_.Path("loggerdb.nmx"), names));
  https_.SetReplies({Reply::Body(kRenamed)});
  EXPECT_EQ(RunDialog("when dialog 7385 is shown\npress 1\nanswer message box containing \"not found\" with ok"),
            ui::IDOK);
  EXPECT_TRUE(user_->Finished());
  ASSERT_EQ(user_->boxes.size(), 1u);
  EXPECT_EQ(user_->boxes[0].text, "The site's location record was not found. Data folder: " + data_.path());
  EXPECT_EQ(user_->boxes[0].caption, "Error");
  std::vector<std::uint8_t> after;
  ASSERT_TRUE(files::ReadWholeFile(data_.Path("loggerdb.idx"), after));
  EXPECT_EQ(after, index);
  ASSERT_TRUE(files::ReadWholeFile(data_.Path("loggerdb.nmx"), after));
  EXPECT_EQ(after, names);
  EXPECT_EQ(files::FileSize(dataFile), std::int64_t{200} << 20);
}

}  // namespace
