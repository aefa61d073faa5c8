// Whole roads through brelvinor-host: the host loads the library, builds its
// settings from a data folder and calls one export; a script answers the
// boxes and the transcript says what the user saw.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "params/model/location_writer.h"
#include "entry_test_support.h"
#include "host_run.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/zone_table.h"
#include "support/command_run.h"
#include "support/net/ftp_server.h"
#include "support/net/http_recorder.h"
#include "support/net/test_certificates.h"
#include "transfer/synchronise_harborix_dlg.h"

namespace {

namespace files = platform::files;
using entry_test::HostRun;
using entry_test::ReadTranscript;
using entry_test::RunHost;
using nlohmann::json;

// Fixture for every road. It gives each test a temporary folder and writes a script there that
// answers any message box with OK. Env() points XDG_DATA_HOME inside that folder, so a demo data
// folder the host builds lands under tmp_ and not in the user's home.
class HostRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        files::WriteFileAtomic(tmp_.Path("answer-any.txt"), std::string("answer message box with ok\n")));
  }
  std::string Env() const { return "XDG_DATA_HOME=" + tmp_.Path("xdg"); }

  CurrentTempFolder tmp_;
};

// The host runs without --data, so it builds the demo data folder itself. The script presses 2 on
// the first dialog it meets.
TEST_F(HostRoad, DisplayParams_OnTheDemoData_OpensTheSheetOfItsType) {
  const std::string image(7926, '\0');
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("image.bin"), image));
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("cancel.txt"), std::string("press 2\n")));
  const std::string args = "--script " + tmp_.Path("cancel.txt") + " --transcript " + tmp_.Path("t.jsonl") +
                           " BrelvinorDisplayParams --type 12 --image " + tmp_.Path("image.bin") +
                           " --upload 1 --load-save 0";
  const HostRun run = RunHost(Env(), args);
  ASSERT_EQ(run.status, 0) << run.out;

  const auto events = ReadTranscript(tmp_.Path("t.jsonl"));
  // There must be at least the opening dialog and the closing result. The first event must be
  // dialog template 7007 and the last the export's result.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front()["event"], "dialog");
  EXPECT_EQ(events.front()["template"], 7007);
  EXPECT_EQ(events.back()["event"], "result");
  EXPECT_EQ(events.back()["export"], "BrelvinorDisplayParams");
  // The sheet was shown.
  EXPECT_EQ(events.back()["value"], 1);

  // The demo data folder: word files, the zone and location tables and a
  // settings file, and nothing else yet.
  const std::string demo = tmp_.Path("xdg/brelvinor-demo");
  // Exactly these eleven files, so any extra file the first run writes fails this check.
  EXPECT_EQ(files::ListFolder(demo),
            (std::vector<std::string>{"fennic.cfg", "gnrlword.eng", "loggerdb.000", "loggerdb.idx", "loggerdb.nmx",
                                      "loggerdb.upd", "manlword.eng", "zonedb.000", "zonedb.idx", "zonedb.nmx",
                                      "zonedb.upd"}));
  // The tables of a fresh installation: empty, keyed by ids of 4 and 3.
  for (const char* table : {"zonedb", "loggerdb"}) {
    // GetStoreVersion returning 1 means the store's header was read, and its two id-part lengths
    // must be 4 and 3. ReadFirst not returning 1 means there is no first record, so the table is
    // empty.
    CRecordStore store;
    store.Open(demo, table, false, false);
    std::int32_t version = 0, current = 0;
    int part1 = 0, part2 = 0;
    EXPECT_EQ(store.GetStoreVersion(version, current, part1, part2), 1) << table;
    EXPECT_EQ(std::make_pair(part1, part2), std::make_pair(4, 3)) << table;
    std::uint8_t record[16];
    EXPECT_NE(store.ReadFirst(record, sizeof record, version, current), 1) << table;
  }
  // With false the settings file is read, not written. It must read back and name the demo folder
  // itself as the data folder.
  CSystemSettings settings;
  settings.SetSettingsFolder(demo);
  ASSERT_EQ(settings.ReadWriteFile(false, nullptr), 1);
  EXPECT_EQ(settings.GetDataFolder(), demo);

  // A second run keeps what is there.
  const std::vector<std::string> kept = {"fennic.cfg", "zonedb.idx", "loggerdb.idx"};
  // Byte-for-byte snapshots of the settings file and both index files. The second run with the
  // same arguments must leave each one unchanged, so an existing demo folder is not rebuilt.
  std::vector<std::vector<std::uint8_t>> before(kept.size()), after(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i)
    ASSERT_TRUE(files::ReadWholeFile(files::JoinPath(demo, kept[i]), before[i]));
  ASSERT_EQ(RunHost(Env(), args).status, 0);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ASSERT_TRUE(files::ReadWholeFile(files::JoinPath(demo, kept[i]), after[i]));
    EXPECT_EQ(before[i], after[i]) << kept[i];
  }
}

// The settings come from the data folder's "fennic.cfg" and the texts from
// its word files, found by the library's own search of the current folder.
TEST_F(HostRoad, Synchronise_ReadsTheDataFoldersSettings) {
  // This script waits for dialog 7385 and cancels it with 2. It is only used in the pass where the
  // port row is enabled.
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("cancel-sync.txt"),
                                     std::string("when dialog 7385 is shown\npress 2\n")));
  // Without a web-service port: the error box; with one: the dialog.
  for (const std::uint8_t enabled : {0, 1}) {
    SCOPED_TRACE(enabled ? "web-service port" : "no web-service port");
    // The folders data-0 and data-1 are separate, so the two passes share no settings file, word
    // files or transcript.
    const std::string data = tmp_.Path(std::string("data-") + char('0' + enabled));
    ASSERT_TRUE(files::CreateFolderPath(data));
    entry_test::WriteWordFiles(data);
    CSystemSettings settings;
    settings.SetSettingsFolder(data);
    // The port row written with 6 and 19 is switched on only in the second pass, and that alone
    // decides between the error box and the dialog.
    entry_test::SetPortRow(settings, 6, enabled, 19);
    ASSERT_EQ(settings.ReadWriteFile(true, nullptr), 1);

    const std::string transcript = data + ".jsonl";
    // The pass without a port gets the answer-any script, because its only box is a message box,
    // which a script waiting for dialog 7385 would not answer.
    const std::string script = tmp_.Path(enabled ? "cancel-sync.txt" : "answer-any.txt");
    const HostRun run = RunHost(Env(), "--data " + data + " --script " + script + " --transcript " + transcript +
                                           " BrelvinorSynchroniseHarborixDlg");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto events = ReadTranscript(transcript);
    // With the port there are three events: the dialog, its dialog_end with code 2 from the
    // script's press 2, and the result. Without the port there are two: the message box and the
    // result.
    ASSERT_EQ(events.size(), enabled ? 3u : 2u);
    if (enabled) {
      EXPECT_EQ(events[0]["event"], "dialog");
      EXPECT_EQ(events[0]["template"], 7385);
      EXPECT_EQ(events[0]["caption"], entry_test::ListedWord(1532));
      EXPECT_EQ(events[1]["event"], "dialog_end");
      EXPECT_EQ(events[1]["code"], 2);
    } else {
      EXPECT_EQ(events[0]["event"], "message_box");
      EXPECT_EQ(events[0]["text"], entry_test::ListedWord(1531));
      EXPECT_EQ(events[0]["caption"], entry_test::ListedWord(1530));
      EXPECT_EQ(events[0]["icon"], "error");
    }
    EXPECT_EQ(events.back()["export"], "BrelvinorSynchroniseHarborixDlg");
    EXPECT_EQ(events.back()["value"], 0);
    // Neither a cancelled dialog nor the error box may leave a saved logger list behind.
    EXPECT_FALSE(files::Exists(data + "/HarborixLoggers.xml"));
  }
  // Both passes named --data, so the demo folder must never have been built.
  EXPECT_FALSE(files::Exists(tmp_.Path("xdg/brelvinor-demo")));
}

// The synchronisation end to end: the host's settings name an HTTPS service
// (trusted through the test authority's hook); the list creates, leaves
// and updates stored loggers, and the differences dialog's grid is in the
// transcript.
TEST_F(HostRoad, Synchronise_OverTls_CreatesAndUpdatesTheStores) {
  // A local HTTPS recorder. The service name reaches it through BRELVINOR_NET_CONNECT_TO, and its
  // certificate is trusted through BRELVINOR_NET_CA_FILE, both set further down.
  HttpRecorder https(HttpRecorder::Scheme::Https);
  ASSERT_TRUE(https.ok()) << https.error();
  const std::string data = tmp_.Path("sync");
  ASSERT_TRUE(files::CreateFolderPath(data));
  entry_test::WriteWordFiles(data);
  CSystemSettings settings;
  settings.SetSettingsFolder(data);
  entry_test::PointAt(settings, data);
  // Id parts of 4 and 3 split a seven-character location key such as 0900111 into zone 0900 and
  // location 111.
  settings.SetIdPartLengths(4, 3);
  settings.Bytes()[settings_pos::kPhoneCompareOptions] = 9;
  entry_test::SetPortRow(settings, 7, 1, 19);
  // In web-service row 7 the base address sits at offset 0 (201 bytes), the user at 201 (51 bytes)
  // and the password at 252 (51 bytes). CopyText fills those fixed-size fields.
  std::uint8_t* web = settings.Bytes() + settings_pos::kWebServiceRecords + 7 * settings_pos::kWebServiceRecordSize;
  text::CopyText(reinterpret_cast<char*>(web), 201, "https://service.test/harborix");
  text::CopyText(reinterpret_cast<char*>(web + 201), 51, "crew");
  text::CopyText(reinterpret_cast<char*>(web + 252), 51, "S3cret&more");
  bytes::PutI32(settings.Bytes() + 24322, 5);
  ASSERT_EQ(settings.ReadWriteFile(true, nullptr), 1);

  // Two stored loggers, as an earlier synchronisation left them.
  for (const char* name : {"zonedb", "loggerdb"}) {
    CRecordStore store;
    store.Open(data, name, false, false);
    ASSERT_EQ(store.Create(4, 3), 0);
  }
  // The settings are installed globally only while the two loggers are saved, then removed again
  // with nullptr.
  SetSystemSettings(&settings);
  // The two stored loggers. 0900111 has the same name and flow factor as service logger 3. 0900222
  // differs from logger 4 in name (Old name against New name) and in flow pulse factor (2 against
  // 3.5).
  for (const auto& [key, mobile, name] : {std::tuple{"0900111", "07700900111", "Same"},
                                          std::tuple{"0900222", "07700900222", "Old name"}}) {
    ServiceLogger logger{"1", mobile, "S1", "JT GPRS", "site", name, {}, {}};
    logger.channelTypes[0] = "Flow";
    logger.flowPulseFactors[0] = "2";
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey(key);
    WriteServiceValues(r, logger);
    ZoneRecord zone{};
    text::CopyText(zone.zoneId, "0900");
    CLocationWriter writer;
    ASSERT_NE(writer.SaveZone(zone), 0);
    ASSERT_EQ(writer.SaveLocation(r, nullptr, nullptr, nullptr, 0, 1), 1);
  }
  SetSystemSettings(nullptr);

  // The service replies once with five loggers. Id 1 is new (mobile 0123456789), 3 matches, 4
  // differs, 5 has no siteId, and 6 spells its type in lower case. The stored keys checked below
  // show 5 was not stored and 6 was.
  https.SetReplies({HttpRecorder::Reply::Body(
      "<loggers>"
      "<logger><id>1</id><mobileNumber>0123456789</mobileNumber><serialNumber>N1</serialNumber><type>JT GPRS</type>"
      "<siteId>1</siteId><siteName>New hill</siteName><channel1Type>Flow</channel1Type></logger>"
      "<logger><id>3</id><mobileNumber>07700900111</mobileNumber><serialNumber>S1</serialNumber><type>JT GPRS</type>"
      "<siteId>3</siteId><siteName>Same</siteName><channel1Type>Flow</channel1Type>"
      "<flowPulseFactor1>2</flowPulseFactor1></logger>"
      "<logger><id>4</id><mobileNumber>07700900222</mobileNumber><serialNumber>S1</serialNumber><type>JT GPRS</type>"
      "<siteId>4</siteId><siteName>New name</siteName><channel1Type>Flow</channel1Type>"
      "<flowPulseFactor1>3.5</flowPulseFactor1></logger>"
      "<logger><id>5</id><mobileNumber>07700900333</mobileNumber><serialNumber>S5</serialNumber><type>JT GPRS</type>"
      "<siteName>No site id</siteName></logger>"
      "<logger><id>6</id><mobileNumber>07700900444</mobileNumber><serialNumber>S6</serialNumber><type>jt gprs</type>"
      "<siteId>6</siteId><siteName>Lower type</siteName></logger>"
      "</loggers>")});
  // Accept dialog 7385 with 1. In the differences dialog 7386, click grid 7359 at row 1, column 0,
  // then press 1.
  ASSERT_TRUE(files::WriteFileAtomic(
      tmp_.Path("sync.txt"), std::string("when dialog 7385 is shown\npress 1\n"
                                         "when dialog 7386 is shown\nclick grid 7359 cell 1 0\npress 1\n")));
  // Only port 443 of service.test is redirected, to the recorder's local port, and the test
  // authority's CA file is named so that its certificate is accepted.
  const std::string env = Env() + " BRELVINOR_NET_CONNECT_TO=service.test:443:127.0.0.1:" +
                          std::to_string(https.port()) + " BRELVINOR_NET_CA_FILE=" + GetTestCertificates().caFile;
  const std::string transcript = tmp_.Path("sync.jsonl");
  const HostRun run = RunHost(env, "--data " + data + " --script " + tmp_.Path("sync.txt") + " --transcript " +
                                       transcript + " BrelvinorSynchroniseHarborixDlg");
  ASSERT_EQ(run.status, 0) << run.out;

  const auto requests = https.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/harborix/loggerapi.html");
  // rfind(prefix, 0) == 0 is a starts-with test. The & in the password must arrive percent-encoded
  // as %26, and the spaces in the software field as +.
  EXPECT_EQ(requests[0].query.rfind("action=getloggers&username=crew&password=S3cret%26more&software=Vellichordan+V4841+", 0),
            0u)
      << requests[0].query;
  std::string saved;
  ASSERT_TRUE(files::ReadWholeFile(data + "/HarborixLoggers.xml", saved));
  // The service reply is saved with CRLF after its closing tag: the last 12 characters are
  // </loggers> (10) plus \r\n (2).
  EXPECT_EQ(saved.substr(saved.size() - 12), "</loggers>\r\n");

  const auto events = ReadTranscript(transcript);
  std::vector<int> dialogs;
  const json* grid = nullptr;
  // Records the order of dialog templates, and keeps the differences grid as it stood when dialog
  // 7386 ended, after the scripted click.
  for (const auto& e : events) {
    EXPECT_NE(e["event"], "message_box") << e.dump();
    if (e["event"] == "dialog") dialogs.push_back(e["template"]);
    if (e["event"] == "dialog" && e["template"] == 7386) {
      // The differences dialog is captioned with the mobile number of the one logger that
      // differed.
      EXPECT_EQ(e["caption"], "07700900222");
      for (const auto& c : e["controls"]) {
        if (c["id"] == 1) {
          EXPECT_EQ(c["text"], entry_test::ListedWord(1539));
        }
      }
    }
    if (e["event"] == "dialog_end" && e["template"] == 7386) {
      for (const auto& c : e["controls"]) {
        if (c["id"] == 7359) grid = &c;
      }
    }
  }
  EXPECT_EQ(dialogs, (std::vector<int>{7385, 7386}));  // one logger differed
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ((*grid)["kind"], "grid");
  // Row 0 is the header. In row 1 the stored value is in column 1 and the service's value in
  // column 2.
  EXPECT_EQ((*grid)["items"][0], json::parse(R"(["","Fennic","Harborix"])"));
  EXPECT_EQ((*grid)["items"][1][1], "Old name");
  EXPECT_EQ((*grid)["items"][1][2], "New name");
  EXPECT_EQ((*grid)["cells"][1][1]["image"], 148);  // the label was clicked: local chosen
  EXPECT_EQ((*grid)["cells"][1][2]["image"], 149);
  EXPECT_EQ((*grid)["cells"][1][0]["colour"], 255);
  EXPECT_EQ((*grid)["cells"][6][2]["image"], 148);  // the flow factor stays on the service side
  EXPECT_EQ((*grid)["focus_cell"], json::parse("[1,0]"));
  EXPECT_EQ(events.back()["export"], "BrelvinorSynchroniseHarborixDlg");
  EXPECT_EQ(events.back()["value"], 0);
  // The password must appear neither in the transcript nor in the host's combined output.
  std::string all;
  files::ReadWholeFile(transcript, all);
  EXPECT_EQ(all.find("S3cret"), std::string::npos);
  EXPECT_EQ(run.out.find("S3cret"), std::string::npos);

  // The stores read back.
  StoreEnvironment env2;
  env2.dataFolder = data;
  env2.idPart1Length = 4;
  env2.idPart2Length = 3;
  CLocationTable table(env2);
  table.Open(data, false);
  std::map<std::string, LocationRecord> stored;
  LocationRecord r;
  // ReadFirst and ReadNext return 1 while a record was read. The std::map keys records by location
  // key, so the keys come out sorted.
  for (std::uint8_t s = table.ReadFirst(r); s == 1; s = table.ReadNext(r)) stored[std::string(LocationView(r).Key())] = r;
  table.Close();
  std::vector<std::string> keys;
  for (const auto& [k, v] : stored) keys.push_back(k);
  // Keys are the last seven digits of the mobile number: 0123456789 gives 3456789, and 07700900444
  // gives 0900444. Loggers 3 and 4 map onto the existing 0900111 and 0900222, and logger 5, with
  // no siteId, is absent.
  EXPECT_EQ(keys, (std::vector<std::string>{"0900111", "0900222", "0900444", "3456789"}));
  EXPECT_EQ(LocationView(stored["3456789"]).Name(), "New hill");
  EXPECT_EQ(LocationView(stored["3456789"]).LoggerType(), 13);
  // The name stays Old name because the click chose the stored value for that row. The flow factor
  // from the service, 3.5, was still written for the same logger.
  EXPECT_EQ(LocationView(stored["0900222"]).Name(), "Old name");
  EXPECT_EQ(bytes::F32(stored["0900222"].bytes.data() + location_record::kChannelRecords + 12), 3.5f);
  EXPECT_EQ(LocationView(stored["0900444"]).Name(), "Lower type");
  CZoneTable zones(env2);
  zones.Open(data, false);
  ZoneRecord zone{};
  EXPECT_EQ(zones.Read("3456", zone), 0);
}

TEST_F(HostRoad, AdvancedDownload_ResultIsOneOrZero) {
  // The script cancels the options dialog 7042 with 2. The host echoes the key it was given and
  // prints the result 0 with its meaning.
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("cancel-options.txt"),
                                     std::string("when dialog 7042 is shown\npress 2\n")));
  const HostRun run =
      RunHost(Env(), "--script " + tmp_.Path("cancel-options.txt") + " --transcript " + tmp_.Path("a.jsonl") +
                         " BrelvinorAdvancedDownload --key 0001001 --calibration 0");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("key: 0001001"), std::string::npos) << run.out;
  const auto events = ReadTranscript(tmp_.Path("a.jsonl"));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["event"], "dialog");
  EXPECT_EQ(events.front()["template"], 7042);
  EXPECT_EQ(events.back()["export"], "BrelvinorAdvancedDownload");
  EXPECT_EQ(events.back()["value"], 0);
  EXPECT_NE(run.out.find("result: 0 (no data download was stored)\n"), std::string::npos) << run.out;
}

// Without a job of the host's own the three job exports get the job a suite
// starts with: a direct cable on COM1 to a logger whose type is learnt from
// it, at that connection's default rate; the host tells the job afterwards
// and --job-out writes it as the library left it.
TEST_F(HostRoad, JobExportsWithoutAJob_RunOnTheSuitesStartingJob) {
  // For each job export: the template of its first dialog and the result line the host prints when
  // that dialog is cancelled.
  struct Case {
    const char* command;
    int firstDialog;
    const char* result;
  } cases[] = {
      {"BrelvinorWizardDownload", 7055, "result: 0 (no download was stored)"},
      {"BrelvinorWizardUpload", 7055, "result: 0 (this export always gives 0)"},
      {"BrelvinorAdvancedDownload", 7042, "result: 0 (no data download was stored)"},
  };
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("cancel.txt"), std::string("press 2\n")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string out = tmp_.Path(std::string(c.command) + ".job");
    const HostRun run = RunHost(Env(), "--script " + tmp_.Path("cancel.txt") + " --transcript " + tmp_.Path("j.jsonl") +
                                           " " + c.command + " --job-out " + out);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto events = ReadTranscript(tmp_.Path("j.jsonl"));
    // At least the first dialog, its dialog_end and the result. The second-to-last event must be
    // the dialog_end.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0]["template"], c.firstDialog);
    for (const json& e : events) EXPECT_NE(e["event"], "message_box") << e.dump();
    EXPECT_EQ(events[events.size() - 2]["event"], "dialog_end");
    EXPECT_NE(run.out.find(c.result), std::string::npos) << run.out;
    // The host prints the job the library left behind in words, whichever export ran.
    EXPECT_NE(run.out.find("job: logger type not known (255), direct cable on COM1 at 9600 baud\n"), std::string::npos)
        << run.out;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(files::ReadWholeFile(out, bytes));
    // --job-out writes the job as raw bytes, exactly one ConnectionJob, which is copied back with
    // memcpy to check its fields.
    ASSERT_EQ(bytes.size(), sizeof(ConnectionJob));
    ConnectionJob job{};
    std::memcpy(&job, bytes.data(), sizeof job);
    EXPECT_EQ(job.connectionKind, 1);
    EXPECT_EQ(job.loggerType, kUnknownLoggerType);
    // Port index 0 is COM1. Baud index 4 is stored together with the rate 9600 it stands for,
    // matching the printed line.
    EXPECT_EQ(job.portIndex, 0u);
    EXPECT_EQ(job.baudIndex, 4);
    EXPECT_EQ(job.baudRate, 9600u);
    EXPECT_EQ(job.lineFlag, 1);
    EXPECT_EQ(job.ftpPort, 21u);
  }
}

// A data folder without the word files runs, but says why every text reads
// "*****" and where the word files come from.
TEST_F(HostRoad, DataFolderWithoutWordFiles_IsToldBeforeTheRun) {
  // An empty folder: the export still runs and exits 0, but the host's output must begin with the
  // warning. rfind(..., 0) == 0 tests for a prefix.
  const std::string data = tmp_.Path("bare");
  ASSERT_TRUE(files::CreateFolderPath(data));
  const HostRun run = RunHost(Env(), "--data " + data + " --script " + tmp_.Path("answer-any.txt") +
                                         " BrelvinorSynchroniseHarborixDlg");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.rfind("brelvinor-host: " + data + " has no word files (gnrlword.eng, manlword.eng), so every "
                          "text reads \"*****\"; the demo data folder (no --data) gets them built from "
                          "tools/wordfile/words",
                          0),
            0u)
      << run.out;
  // With the word files nothing is said.
  entry_test::WriteWordFiles(data);
  // Once the word files are in place, the same run prints nothing about them.
  const HostRun quiet = RunHost(Env(), "--data " + data + " --script " + tmp_.Path("answer-any.txt") +
                                           " BrelvinorSynchroniseHarborixDlg");
  EXPECT_EQ(quiet.status, 0) << quiet.out;
  EXPECT_EQ(quiet.out.find("word files"), std::string::npos) << quiet.out;
}

// A host failure is told by the exit status, apart from the export's result;
// each is refused before the export is called.
TEST_F(HostRoad, Failures_EndWithTheirOwnStatusAndSayWhatWasWrong) {
  // The placeholder words in each case's arguments are swapped for these paths in the loop below.
  // SHORT is a 100-byte file, IMAGE a 7926-byte one, and MISSING does not exist.
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("short.bin"), std::string(100, '\0')));
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("image.bin"), std::string(7926, '\0')));
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("press.txt"), std::string("press 1\n")));
  ASSERT_TRUE(files::CreateFolderPath(tmp_.Path("data")));
  entry_test::WriteWordFiles(tmp_.Path("data"));
  // Exit status 64 marks usage errors, 66 files that are missing, unreadable or of the wrong size,
  // 69 a library that cannot be loaded, and 65 a script that does not fit. No case may print a
  // result line.
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      // usage errors
      {"", 64, "no command given"},
      {"NoSuchExport", 64, "unknown command NoSuchExport"},
      {"--colour blue version", 64, "unknown option --colour"},
      {"BrelvinorWizardDownload --colour blue", 64, "BrelvinorWizardDownload takes no option --colour"},
      {"BrelvinorDisplayParams --type 12", 64, "BrelvinorDisplayParams needs --image"},
      {"BrelvinorDisplayParams --type 300 --image IMAGE", 64, "--type wants a number from 0 to 255"},
      {"BrelvinorDisplayLastKnownParams", 64, "BrelvinorDisplayLastKnownParams needs --key"},
      {"BrelvinorWizardDownload --key", 64, "--key needs a value"},
      {"BrelvinorWizardDownload --context 12", 64, "--context wants 40 hex digits"},
      {"--job-out OUT BrelvinorWizardUpload", 64, "--job-out goes after the command"},
      {"version --data " + tmp_.path(), 64, "--data goes before the command"},
      {"BrelvinorSynchroniseHarborixDlg --script SCRIPT", 64, "--script goes before the command"},
      {"version --key 0001001", 64, "version takes no options"},
      {"--type 12 BrelvinorDisplayParams --image IMAGE", 64, "--type goes after the command"},
      {"--production 2 version", 64, "--production wants 0 or 1"},
      {"version --production 1", 64, "--production goes before the command"},
      // files that are missing, unreadable or of the wrong size
      {"BrelvinorWizardDownload --job SHORT", 66, "holds 100 bytes; a connection job has 744"},
      {"BrelvinorDisplayParams --type 12 --image MISSING", 66, "cannot read"},
      {"BrelvinorDisplayParamsFromDataHeaderFile --file MISSING", 66, "cannot read " + tmp_.Path("missing")},
      {"--data MISSING version", 66, "no data folder"},
      {"--data SHORT version", 66, "is a file, not a folder"},
      {"--script MISSING version", 66, "cannot read the script"},
      // the library
      {"--library MISSING version", 69, "cannot load"},
      // a script that does not fit the dialogs
      {"--data DATA --script SCRIPT BrelvinorSynchroniseHarborixDlg", 65,
       "script failed: a message box came, but the next step (line 1: press 1) does not answer it"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Each placeholder is replaced at its first occurrence only. The words are upper case, so
    // lower-case option names such as --image or --data never match, and no case names the same
    // word twice.
    for (const auto& [word, path] : {std::pair{"SHORT", tmp_.Path("short.bin")},
                                     {"IMAGE", tmp_.Path("image.bin")},
                                     {"MISSING", tmp_.Path("missing")},
                                     {"SCRIPT", tmp_.Path("press.txt")},
                                     {"DATA", tmp_.Path("data")},
                                     {"OUT", tmp_.Path("job-out.bin")}})
      if (const auto at = c.args.find(word); at != std::string::npos)
        c.args.replace(at, std::strlen(word), path);
    const HostRun run = RunHost(Env(), c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("result:"), std::string::npos) << run.out;
  }
  // Nothing ran, so the demo data folder was never made.
  EXPECT_FALSE(files::Exists(tmp_.Path("xdg/brelvinor-demo")));
}

TEST_F(HostRoad, Help_PrintsTheUsageOnStandardOutput) {
  // Every spelling of help, including one after a command or after an option, must print the usage
  // and exit 0. The third argument discards standard error, so the usage must be on standard
  // output.
  for (const char* args : {"--help", "-h", "help", "BrelvinorDisplayParams --help", "--data x -h"}) {
    SCOPED_TRACE(args);
    const HostRun run = RunHost(Env(), args, true);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: brelvinor-host", 0), 0u) << run.out;
    // Every command and every exit status is listed, and what a new user
    // asks: what the sheet's options do, what a location key looks like,
    // the job without --job, where the programs are, what "COM<n>" opens.
    for (const char* listed :
         {"version", "BrelvinorAdvancedDownload", "--transcript FILE", "--image-list 0|1", "\n  64 ", "\n  65 ",
          "\n  66 ", "\n  69 ", "--option-a not 0: the sheet has its status page",
          "--option-b not 0: it shows the clock error", "--upload 1: the Upload button is shown",
          "--load-save 1: the Load and Save buttons", "FILE is read, never written",
          "the zone id, then the\n                          location id", "a direct\n                          cable on COM1",
          "pass OUT as --job", "build/ (or the folder BUILD_DIR names)", "else /dev/ttyS<n-1>"})
      EXPECT_NE(run.out.find(listed), std::string::npos) << listed;
  }
}

TEST_F(HostRoad, Version_IsPrintedAsTheResult) {
  // Only standard output is kept, so it must hold exactly the result line and nothing else.
  const HostRun run = RunHost(Env(), "version", true);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "result: V4.84.1\n");
}

// The export's prompt delivers the waiting export files: each is posted to
// the web data service, and what the service did not take goes to the FTP
// server, upper-cased and whole. Delivered files are deleted.
TEST_F(HostRoad, UploadPrompt_PostsThenPutsTheRest) {
  // An FTP server, a plain HTTP recorder and an HTTPS recorder. Uploads land under the FTP
  // server's exports folder.
  FtpServer ftp;
  ASSERT_TRUE(ftp.ok()) << ftp.error();
  HttpRecorder http;
  ASSERT_TRUE(http.ok()) << http.error();
  HttpRecorder https(HttpRecorder::Scheme::Https);
  ASSERT_TRUE(https.ok()) << https.error();
  ASSERT_TRUE(ftp.MakeFolder("exports"));
  ASSERT_TRUE(files::WriteFileAtomic(tmp_.Path("upload.txt"),
                                     std::string("when dialog 7371 is shown\npress 7307\n")));
  // The http base is written in mixed case, yet the request path starts with /base, so the base is
  // lower-cased before use. The https case names no CA file, so its TLS connection fails on the
  // certificate and both files go by FTP.
  struct Case {
    const char* name;
    const char* base;
    bool posted;  // the first file goes by post; else both go by FTP
  } cases[] = {
      {"http", "HTTP://Service.Test/Base", true},
      {"https without the test authority", "https://service.test/base", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    http.Clear();
    // The first post is answered ok and taken. The second gets a reply other than ok, so that file
    // falls back to FTP, and the reply is saved cut to 20 characters: not ok: no such logg.
    http.SetReplies(
        {HttpRecorder::Reply::Body("ok"), HttpRecorder::Reply::Body("not ok: no such logger here")});
    // The remote in folder is cleared between cases, so the check for the first file sees only
    // this case's uploads.
    files::RemoveTree(ftp.Local("exports/in"));
    const std::string data = tmp_.Path(std::string("export-") + (c.posted ? "http" : "https"));
    ASSERT_TRUE(files::CreateFolderPath(data + "/FTP2AutoExport"));
    entry_test::WriteWordFiles(data);
    CSystemSettings settings;
    settings.SetSettingsFolder(data);
    // Web-service row 4 and FTP-export row 4 are filled in together; the FTP row uses passive mode
    // and the test server's port.
    entry_test::SetPortRow(settings, 4, 1, 20);
    std::uint8_t* web =
        settings.Bytes() + settings_pos::kWebServiceRecords + 4 * settings_pos::kWebServiceRecordSize;
    text::CopyText(reinterpret_cast<char*>(web), 201, c.base);
    std::uint8_t* f =
        settings.Bytes() + settings_pos::kFtpExportRecords + 4 * settings_pos::kFtpExportRecordSize;
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kHost), 201, "127.0.0.1");
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kFolder), ftp_export_pos::kFolderSize,
                   "exports/");
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kSubFolder), ftp_export_pos::kSubFolderSize,
                   "in");
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kUser), 51, FtpServer::kUser);
    text::CopyText(reinterpret_cast<char*>(f + ftp_export_pos::kPassword), 51, FtpServer::kPassword);
    f[ftp_export_pos::kPassive] = 1;
    bytes::PutU32(f + ftp_export_pos::kPort, static_cast<std::uint32_t>(ftp.port()));
    ASSERT_EQ(settings.ReadWriteFile(true, nullptr), 1);
    // Two waiting export files. Whatever goes by FTP is stored under its name in upper case.
    const std::string first = "FTP2+447700900123_0001001_A0001.txt";
    const std::string second = "FTP2+447700900123_0001001_A0002.txt";
    ASSERT_TRUE(files::WriteFileAtomic(data + "/FTP2AutoExport/" + first, std::string("0104A1B2\r\n")));
    ASSERT_TRUE(files::WriteFileAtomic(data + "/FTP2AutoExport/" + second, std::string("0204C3D4\r\n")));

    // Ports 80 and 443 of service.test are redirected to the two local recorders, so both schemes
    // resolve without real name lookups.
    const std::string env =
        Env() + " BRELVINOR_NET_CONNECT_TO=service.test:80:127.0.0.1:" + std::to_string(http.port()) +
        ",service.test:443:127.0.0.1:" + std::to_string(https.port());
    const std::string transcript = data + ".jsonl";
    const HostRun run =
        RunHost(env, "--data " + data + " --script " + tmp_.Path("upload.txt") + " --transcript " +
                         transcript + " CheckPromptPerformFTP2ToHarborixUpload");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto events = ReadTranscript(transcript);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front()["event"], "dialog");
    EXPECT_EQ(events.front()["template"], 7371);
    EXPECT_EQ(events.back()["export"], "CheckPromptPerformFTP2ToHarborixUpload");
    EXPECT_EQ(events.back()["value"], 0);
    for (const auto& e : events) EXPECT_NE(e["event"], "message_box") << e.dump();

    std::vector<std::string> waiting;
    // Every delivered file is deleted, so no plain file may remain in the export folder.
    for (const auto& found : files::Find(data + "/FTP2AutoExport/*")) {
      if (!found.isDirectory) waiting.push_back(found.name);
    }
    EXPECT_TRUE(waiting.empty());
    std::string put;
    EXPECT_TRUE(files::ReadWholeFile(ftp.Local("exports/in/" + text::ToUpper(second)), put));
    EXPECT_EQ(put, "0204C3D4\r\n");
    // The first file is on the FTP server only in the case where posting failed.
    const bool firstByFtp = files::Exists(ftp.Local("exports/in/" + text::ToUpper(first)));
    EXPECT_EQ(firstByFtp, !c.posted);
    // No request completes on the HTTPS recorder in either case: the first case posts over plain
    // HTTP, and in the second the handshake is refused.
    EXPECT_TRUE(https.Requests().empty());
    std::string reply;
    if (c.posted) {
      const auto requests = http.Requests();
      ASSERT_EQ(requests.size(), 2u);
      // The post path is the lower-cased base followed by /harborix/httpmessagereceiver.html. The
      // file's content arrives as the message field, without its CRLF.
      EXPECT_EQ(requests[0].path, "/base/harborix/httpmessagereceiver.html");
      EXPECT_EQ(requests[0].fields.at("message"), "0104A1B2");
      EXPECT_TRUE(files::ReadWholeFile(data + "/FTP2ToHarborixHtppError.txt", reply));
      EXPECT_EQ(reply, "not ok: no such logg");
    } else {
      EXPECT_TRUE(http.Requests().empty());
      std::string log;
      EXPECT_TRUE(files::ReadWholeFile(data + "/FTP2ToHarborixHtppError.xml", log));
      EXPECT_NE(log.find("certificate"), std::string::npos) << log;
    }
    // No password in anything the run left.
    for (const auto& found : files::Find(data + "/*")) {
      std::string content;
      if (found.isDirectory || !files::ReadWholeFile(found.path, content)) continue;
      if (found.name == "fennic.cfg") continue;
      EXPECT_EQ(content.find(FtpServer::kPassword), std::string::npos) << found.name;
    }
    EXPECT_EQ(run.out.find(FtpServer::kPassword), std::string::npos);
  }
}

}  // namespace
