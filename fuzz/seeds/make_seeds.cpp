// Writes the seed corpus of the fuzz targets, each file made by the library's
// own writers: the settings and record containers by their writers, decoded
// downloads by the engine from replies built with its own frame builders,
// older location layouts by their default makers.
//
//   fuzz_seeds FOLDER     (FOLDER/<target>/<seed> are written)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../parameter_files_fuzz_support.h"
#include "common/location_record_bytes.h"
#include "common/record_file.h"
#include "common/record_list_file.h"
#include "common/system_settings.h"
#include "common/units_table.h"
#include "common/upd_file_header.h"
#include "comms/logger_protocol.h"
#include "comms/usb_tranceiver_link.h"
#include "params/gprs_network_list.h"
#include "params/gprs_settings.h"
#include "params/model/parameter_files.h"
#include "params/model/unit_record.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/text.h"
#include "store/channel_record.h"
#include "store/location_conversion.h"
#include "store/location_record.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "wordfile/word_file_builder.h"

namespace {

namespace files = platform::files;
using Bytes = std::vector<std::uint8_t>;

// Root folder of the written corpus. main makes it absolute against the starting folder before any
// Put runs, because the process works inside the scratch folder while seeds are written.
std::string gOut;
// Scratch folder for every file the library writers produce before it is read back. main also
// makes it the current folder, so writers given bare names like "list.001" put their files here.
std::string gWork;

// Writes one seed as gOut/target/name, creating the target folder first. A failed write ends the
// program with status 1, so a run either writes every seed or stops at the first one it cannot
// write.
void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
  const std::string folder = files::JoinPath(gOut, target);
  files::CreateFolderPath(folder);
  if (!files::WriteFileAtomic(files::JoinPath(folder, name), bytes.data(), bytes.size())) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", target.c_str(), name.c_str());
    std::exit(1);
  }
}

// The result of ReadWholeFile is not checked, so the caller gets whatever bytes it left in b.
Bytes ReadBack(const std::string& path) {
  Bytes b;
  files::ReadWholeFile(path, b);
  return b;
}

// Puts the selector or header bytes a target reads first in front of a file's bytes. For example,
// Prefixed({0x80}, x) gives 0x80 followed by all of x; an empty head returns rest unchanged.
Bytes Prefixed(std::initializer_list<std::uint8_t> head, const Bytes& rest) {
  Bytes b(head);
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

// Fills deterministic filler so every run writes the same corpus. Byte i is (i * seed + seed / 3)
// truncated to 8 bits; for seed 7 the bytes run 2, 9, 16, 23, and so on.
Bytes Pattern(std::size_t n, unsigned seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * seed + seed / 3);
  return b;
}

// --- the engine on a fake line, answering with prepared replies ----------------------

class Answering : public platform::serial::FakePeer {
 public:
  // Appends each write to the whole history in heard and hands that history to answer, which may
  // clear it to start matching afresh (MemoryRead does). Without an answer the peer only records.
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override {
    heard.insert(heard.end(), written.begin(), written.end());
    if (answer) answer(heard, out);
  }
  Bytes heard;
  std::function<void(Bytes&, platform::serial::PeerOutput&)> answer;
};

// A protocol engine whose timer is driven by hand: the interval it asks for is kept, and Run steps
// the manual clock by that amount before each tick.
class Engine : public CLoggerProtocol {
 public:
  Engine() : CLoggerProtocol(0) {}
  // The interval is stored rather than acted on, so Run advances simulated time in the same steps
  // the protocol expects.
  void SetTimerInterval(std::int32_t ms) override { interval_ = ms; }
  void Run() {
    // Stops when the transaction reports it has ended, or after 100000 ticks so that a reply that
    // never completes cannot hang the run. At the default 100 ms, that cap is 10,000,000 ms of
    // simulated time.
    for (int i = 0; i < 100000 && !ended(); ++i) {
      platform::clock::Manual()->Advance(interval_);
      OnTick();
    }
  }
  // The frame builders that write into the send buffer.
  Bytes Soh(const std::string& text) {
    // BuildSohFrame fills the engine's send buffer and returns the frame length, so only the first
    // n bytes are copied out, before a later build can overwrite them.
    const std::size_t n = BuildSohFrame(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return Bytes(sendText_.begin(), sendText_.begin() + static_cast<long>(n));
  }

 private:
  // Used until the protocol sets its own interval through SetTimerInterval.
  std::int32_t interval_ = 100;
};

// The members are built in declaration order: the manual clock is installed first, then the fake
// port, then the factory that hands that port to any engine opening one. Callers declare the Line
// before the engine, so the engine is destroyed while the fake line and clock are still in place.
struct Line {
  platform::clock::ScopedClock clock{std::make_unique<platform::clock::ManualClock>()};
  platform::serial::FakeSerialPort fake;
  platform::serial::ScopedFakePortFactory factory{fake};
};

// Intel HEX lines of the data, as the engine builds them, each with a CR.
Bytes HexReply(const Bytes& data) {
  // This engine never opens a port; it is used only for its line builder, and the lines are read
  // from hexLines().
  Engine builder;
  builder.BuildIntelHexLines(data.data(), data.size(), 1, 0, 0);
  Bytes out;
  for (const std::string& l : builder.hexLines()) {
    out.insert(out.end(), l.begin(), l.end());
    // Each built line ends with a CR, as a reply on the line would.
    out.push_back('\r');
  }
  return out;
}

// A data block as the engine frames one for sending (a type-128 block,
// number 0), then the end block.
Bytes BlockReply(const Bytes& payload) {
  std::vector<std::uint8_t> buffer;
  // The buffer is sized for each payload byte taking up to two bytes after stuffing, plus 64 bytes
  // of room for the framing.
  std::size_t end = CLoggerComms::BeginFramedBlock(buffer, payload.size() * 2 + 64);
  // Passed by reference through the append and the finish; its final value is taken below as the
  // end block's number.
  std::uint32_t raw = 0;
  CLoggerComms::AppendStuffed(buffer, end, payload.data(), payload.size(), raw);
  std::size_t start = 0;
  std::size_t length = 0;
  // Reports where the finished frame sits inside buffer through start and length; only that slice
  // is copied into out.
  CLoggerComms::FinishFramedBlock(buffer, end, raw, start, length, 0);
  Bytes out(buffer.begin() + static_cast<long>(start), buffer.begin() + static_cast<long>(start + length));
  // The end block: type 1, the next number, no payload, the pair sum.
  const std::uint32_t next = raw;
  // Five plain bytes: the type 1, the block number in three little-endian bytes, and a zero
  // payload length. With next = 1 they are 1, 1, 0, 0, 0.
  const std::uint8_t plain[5] = {1, static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(next >> 8),
                                 static_cast<std::uint8_t>(next >> 16), 0};
  std::uint8_t check = 0;
  std::uint8_t sum = 0;
  // Computes the check and pair sum over exactly those five bytes; both go out after them, stuffed
  // the same way.
  CLoggerComms::SumCheck(plain, sizeof plain, check, sum, 0);
  std::vector<std::uint8_t> tail;
  std::size_t p = 0;
  std::uint32_t unused = 0;
  // 32 bytes is enough room: one start byte, plus seven stuffed bytes at up to two bytes each,
  // makes at most 15.
  tail.assign(32, 0);
  // The start byte is written as it is; only the fields after it pass through the stuffing.
  tail[p++] = 0x16;
  CLoggerComms::AppendStuffed(tail, p, plain, sizeof plain, unused);
  const std::uint8_t checks[2] = {check, sum};
  CLoggerComms::AppendStuffed(tail, p, checks, 2, unused);
  // Only the p bytes actually written are taken from the zero-filled tail.
  out.insert(out.end(), tail.begin(), tail.begin() + static_cast<long>(p));
  return out;
}

// An escape-framed reply of the command with the data, the engine's stuffing.
Bytes EscReply(std::uint8_t command, const Bytes& data) {
  // Sized for each data byte taking two bytes after stuffing, plus the opening byte, the command,
  // the check and the closing byte.
  std::vector<std::uint8_t> buffer(2 * data.size() + 16, 0);
  std::size_t p = 0;
  // The frame opens with 0x0A and closes with 0x0D. Every byte between them goes through
  // EscStuffByte, which also folds that byte into check.
  buffer[p++] = 0x0A;
  std::uint8_t check = 0;
  // The command goes out with 0x80 added; for the '"' command used by the memory reads, 0x22
  // becomes 0xA2.
  p = CLoggerComms::EscStuffByte(buffer, p, static_cast<std::uint8_t>(command + 0x80), check);
  for (std::uint8_t b : data) p = CLoggerComms::EscStuffByte(buffer, p, b, check);
  std::uint8_t unused = 0;
  // The check byte is stuffed like the others, but into a throwaway accumulator, so it is not
  // folded into itself.
  p = CLoggerComms::EscStuffByte(buffer, p, check, unused);
  buffer[p++] = 0x0D;
  // Trims the spare room, leaving exactly the framed bytes.
  buffer.resize(p);
  return buffer;
}

// The decoded file a transaction leaves when the logger answers its command
// (the bytes written up to the given end) with reply.
Bytes Decoded(const std::function<void(Engine&)>& start, const Bytes& commandEnd, const Bytes& reply) {
  // Declared first so the fake port and manual clock exist before the engine opens its port, and
  // outlive it.
  Line line;
  Answering peer;
  bool sent = false;
  peer.answer = [&](Bytes& heard, platform::serial::PeerOutput& out) {
    // Answers once only, and only when the bytes heard so far end with commandEnd. With wordEnd =
    // {'H'}, the reply is sent as soon as the last byte written is 'H'.
    if (sent || heard.size() < commandEnd.size() ||
        !std::equal(commandEnd.begin(), commandEnd.end(), heard.end() - static_cast<long>(commandEnd.size()))) {
      return;
    }
    sent = true;
    out.Send(reply, 20);
  };
  line.fake.SetPeer(&peer);
  Engine engine;
  // A port that fails to open ends the run, since no decoded file could be produced without it.
  if (engine.OpenPort(0, 9600, 0) != 0) std::exit(1);
  start(engine);
  engine.Run();
  // CloseDecodedFile gives the path of the file the transaction wrote, and its bytes become the
  // seed.
  return ReadBack(engine.CloseDecodedFile());
}

// The decoded file of a chunked memory read of memory at 0x1000.
Bytes MemoryRead(const Bytes& memory) {
  Line line;
  Answering peer;
  std::size_t answered = 0;
  peer.answer = [&](Bytes& heard, platform::serial::PeerOutput& out) {
    // Waits for a CR-terminated request, then clears the history so the next request is matched on
    // its own.
    if (heard.empty() || heard.back() != 0x0D) return;
    heard.clear();
    // Answers chunk by chunk, each at most 500 bytes. For 1662 bytes the chunks are 500, 500, 500
    // and 162, at addresses 0x1000, 0x11F4, 0x13E8 and 0x15DC.
    const std::size_t at = answered * 500;
    const std::size_t n = std::min<std::size_t>(500, memory.size() - at);
    const std::uint32_t address = 0x1000 + static_cast<std::uint32_t>(at);
    // The reply data opens with the address's low two bytes, then three zero bytes; 0x11F4 gives
    // F4 11 00 00 00.
    Bytes data = {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8), 0, 0, 0};
    data.insert(data.end(), memory.begin() + static_cast<long>(at), memory.begin() + static_cast<long>(at + n));
    out.Send(EscReply('"', data), 20);
    ++answered;
  };
  line.fake.SetPeer(&peer);
  Engine engine;
  if (engine.OpenPort(0, 9600, 0) != 0) std::exit(1);
  // Starts the read at 0x1000 for exactly memory.size() bytes, which is the address the peer
  // counts its chunks from.
  engine.ReadMemory(14, 0x1000, static_cast<std::int32_t>(memory.size()), 0);
  engine.Run();
  return ReadBack(engine.CloseDecodedFile());
}

void DecodedSeeds() {
  // Two ways to start the same 'H' download: the word command, whose written bytes end with 'H',
  // and the binary command, whose frame ends 0x04 0x0D; the End vectors below match those endings.
  const auto word = [](Engine& e) { e.SendCommand10('H', '0', nullptr, 0, 5, nullptr); };
  const auto frame = [](Engine& e) { e.SendBinaryCommand('H', nullptr, 0, 0, 0, 0, nullptr, 50); };
  struct Seed {
    const char* name;
    std::uint8_t selector, argument;
    Bytes file;
  };
  const Bytes wordEnd = {'H'};
  const Bytes frameEnd = {0x04, 0x0D};
  // Every decoded file here comes from a real engine transaction, so the seeds keep whatever
  // layout the engine gives its decoded files.
  const Bytes hex74 = Decoded(word, wordEnd, HexReply(Pattern(74, 7)));
  const Bytes hex184 = Decoded(word, wordEnd, HexReply(Pattern(184, 11)));
  const Bytes header = Decoded(frame, frameEnd, BlockReply(Pattern(12 + 426 + 110, 5)));
  const Bytes block512 = Decoded(frame, frameEnd, BlockReply(Pattern(512 + 252, 3)));
  const Bytes prv = Decoded(frame, frameEnd, BlockReply(Pattern(12 + 768, 13)));
  const Bytes memory = MemoryRead(Pattern(1662, 9));
  const Seed seeds[] = {
      {"hex74_engine", 0, 74 / 37, hex74},       {"hex74_type1", 1, 0, hex74},
      {"hex184_type50", 1, 14, hex184},          {"header_engine", 0, 12, header},
      {"header_type56", 1, 18, header},          {"header_type84_full", 1, 0x80 | 38, header},
      {"block512_type83", 1, 37, block512},      {"prv_type81", 1, 35, prv},
      {"memory_engine", 0, 44, memory},          {"memory_type14", 1, 10, memory},
  };
  for (const Seed& s : seeds) Put("decoded_download_fuzz", s.name, Prefixed({s.selector, s.argument}, s.file));
}

// --- settings and the files beside them ------------------------------------------------

void SettingsSeeds() {
  CSystemSettings settings;
  // Gives the settings a "data" folder name and turns the daylight table on, so the written file
  // carries a filled table.
  text::CopyText(reinterpret_cast<char*>(settings.Bytes() + settings_pos::kDataFolder),
                 settings_pos::kDataFolderSize, "data");
  settings.Bytes()[settings_pos::kDaylightTableInUse] = 1;
  std::uint8_t* row = settings.Bytes() + settings_pos::kDaylightTable;
  const std::int16_t days[][4] = {{27, 3, 2023, 60}, {30, 10, 2023, 0}, {31, 3, 2024, 60}};
  // Each row holds four 16-bit values in little-endian order; 2023 is 0x07E7, so it is stored as
  // E7 07. Rows are kSaylightRowSize apart, not packed.
  for (const auto& d : days) {
    for (int i = 0; i < 4; ++i) {
      row[2 * i] = static_cast<std::uint8_t>(d[i]);
      row[2 * i + 1] = static_cast<std::uint8_t>(d[i] >> 8);
    }
    row += settings_pos::kDaylightRowSize;
  }
  // Writes the settings under the scratch folder; the seed is then read back from the path the
  // settings object reports for that folder.
  settings.ReadWriteFile(true, gWork.c_str());
  Put("settings_files_fuzz", "fennic", Prefixed({0x80}, ReadBack(settings.SettingsFilePath(gWork.c_str()))));

  LocationRecord record;
  InitLocationRecord(record, StoreEnvironment{});
  Bytes comms(kCommsSettingsImageSize, 0);
  const std::string defaults = files::JoinPath(gWork, "defloctn.cfg");
  CRecordFile file;
  file.Create(defaults);
  // The first descriptor links the second through its last field, so a single WriteItems call
  // covers the location record and then the zeroed comms image.
  RecordDescriptor second{'p', 1, comms.data(), 1, static_cast<std::uint32_t>(comms.size()), 0, nullptr};
  RecordDescriptor first{'p', 0, record.bytes.data(), 1, kLocationRecordSize, 0, &second};
  file.WriteItems(defaults, &first, true);
  Put("settings_files_fuzz", "defloctn", Prefixed({0x81}, ReadBack(defaults)));

  const std::string site = files::JoinPath(gWork, "S0007001.SOR");
  file.Create(site);
  // The name fills the start of the 38-byte buffer, whose remaining bytes are zero-initialised.
  // The scale factor is copied in at offset 30 as raw float bytes.
  std::uint8_t unit[38] = "Megalitre";
  const float factor = 1000000.0f;
  std::memcpy(unit + 30, &factor, 4);
  file.WriteRecord(site, 6, 129, unit, sizeof unit, 1, false);
  // The same tag 6, id 129 record is written a second time, so the seed holds two copies of it.
  file.WriteRecord(site, 6, 129, unit, sizeof unit, 1, false);
  Put("settings_files_fuzz", "site_units", Prefixed({0x82}, ReadBack(site)));

  // No writer of the Persian date list ships with the library: one line as
  // the file keeps them.
  const std::string farsi = "1402/08/10,2023/11/01\r\n1402/08/11 , 2023/11/02\r\n";
  Put("settings_files_fuzz", "farsi", Prefixed({0x03}, Bytes(farsi.begin(), farsi.end())));

  // The signal-quality reply as the engine keeps it.
  const Bytes csq = Decoded([](Engine& e) { e.RequestSignalStrength(0); }, Bytes{'\r'},
                            Bytes{'+', 'C', 'S', 'Q', ':', ' ', '1', '7', ',', '9', '9', '\r', '\n', 'O', 'K', '\r', '\n'});
  Put("settings_files_fuzz", "csq", Prefixed({0x04}, csq));
}

// --- older location layouts ------------------------------------------------------------

void ConversionSeeds() {
  const StoreEnvironment env;
  struct Layout {
    std::uint8_t selector;
    std::int32_t version;
    void (*init)(std::span<std::uint8_t>, const StoreEnvironment&);
  } layouts[] = {{1, 120, InitLocationLayout120}, {2, 200, InitLocationLayout120}, {3, 210, InitLocationLayout210},
                 {4, 220, InitLocationLayout220}, {5, 230, InitLocationLayout230}, {6, 240, InitLocationLayout240},
                 {7, 250, InitLocationLayout250}, {8, 300, InitLocationLayout300}};
  for (const Layout& l : layouts) {
    // Each buffer is sized for its own version. Versions 120 and 200 share one default maker, but
    // each gets its own size from LocationRecordSizeOf.
    Bytes layout(LocationRecordSizeOf(l.version), 0);
    l.init(layout, env);
    Put("store_conversions_fuzz", "location" + std::to_string(l.version), Prefixed({l.selector}, layout));
  }
  // A short hand-built record of text fields separated by zero bytes, under selector 2.
  Put("store_conversions_fuzz", "zone46", Prefixed({2}, Bytes{'A', 'B', '1', 0, 0, 'N', 'o', 'r', 't', 'h', 0}));
}

// --- replies for the comms targets ------------------------------------------------------

void CommsSeeds() {
  // Used only for its SOH frame builder; it never opens a port.
  Engine engine;
  const Bytes hex = HexReply(Pattern(40, 5));
  const Bytes blocks = BlockReply(Pattern(300, 7));
  const Bytes soh = engine.Soh("ABCDEFGH");
  const Bytes esc = EscReply('Q', Pattern(20, 3));
  const std::string ok = "\r\nOK\r\n";
  const std::string clr = "CLR CONF\r\n";
  struct Seed {
    const char* name;
    std::uint8_t type, flags, piece, gap, wait;
    Bytes reply;
  } seeds[] = {
      {"hex_type0", 0, 0, 0, 0, 0, hex},
      {"hex_type0_acked", 0, 0x02, 16, 2, 0, hex},
      {"hex_upload_type2", 2, 0x08, 0, 0, 'U', Prefixed({'U'}, hex)},
      {"blocks_type12", 12, 0x08, 24, 1, 0, blocks},
      {"header_blocks_type20", 20, 0x08, 0, 0, 0, Prefixed({}, blocks)},
      {"soh_type11", 11, 0, 0, 0, 0, soh},
      {"esc_type23", 23, 0, 5, 1, 0, esc},
      {"modem_type3", 3, 0x01, 0, 0, 0, Bytes(ok.begin(), ok.end())},
      {"clear_type9", 9, 0, 3, 1, 0, Bytes(clr.begin(), clr.end())},
      {"wait_type13", 13, 0, 0, 0, 'Z', Bytes{'x', 'Z'}},
      {"block_upload_type16", 16, 0x08, 0, 0, 'W', Bytes{'W', 0x06}},
      {"lines_type19", 19, 0, 4, 1, 0, Bytes{'a', 'b', '\r', 'c', '\r'}},
      {"csq_type17", 17, 0, 0, 0, 0, Bytes{'+', 'C', 'S', 'Q', ':', ' ', '9', ',', '0', '\r', '\n'}},
      {"cancelled_type12", 12, 0x18, 8, 3, 0, blocks},
  };
  for (const Seed& s : seeds) {
    // Each reply is preceded by five control bytes in field order: type, flags, piece, gap and
    // wait.
    Put("comms_reply_fuzz", s.name, Prefixed({s.type, s.flags, s.piece, s.gap, s.wait}, s.reply));
  }
  struct Protocol {
    const char* name;
    std::uint8_t selector;
    std::string reply;
  } protocol[] = {
      {"dial_connect", 0, std::string(1, 10) + "\r\nOK\r\n\r\nCONNECT 9600\r\n"},
      {"clear", 1, std::string(1, 5) + "CLR CONF\r\n"},
      {"pager", 2, std::string(1, 6) + "ID=\r" + std::string(1, 8) + "\x1b[p\r" + std::string(1, 2) + "\x06\r"},
      {"registration", 5, std::string(1, 20) + "\r\n+CREG: 0,1\r\n\r\nOK\r\n"},
      {"csq", 6, std::string(1, 20) + "+CSQ: 17,99\r\nOK\r\n"},
  };
  for (const Protocol& p : protocol) {
    Bytes b = {p.selector};
    b.insert(b.end(), p.reply.begin(), p.reply.end());
    Put("logger_protocol_fuzz", p.name, b);
  }
  // The seed opens with 3 and holds three replies, each preceded by the byte 63. The chunks are
  // 500, 500 and 200 bytes, filled with seeds 5, 6 and 7, and every chunk's data opens with the
  // bytes 0, 0x10, 0, 0, 0.
  Bytes memory = {3};
  for (int i = 0; i < 3; ++i) {
    const Bytes chunk = Pattern(i < 2 ? 500 : 200, 5 + i);
    Bytes data = {0, 0x10, 0, 0, 0};
    data.insert(data.end(), chunk.begin(), chunk.end());
    const Bytes reply = EscReply('"', data);
    memory.push_back(63);
    memory.insert(memory.end(), reply.begin(), reply.end());
  }
  Put("logger_protocol_fuzz", "memory_read", memory);
}

// --- record containers, stores and lists ---------------------------------------------------

// A container written by the record-file writer, with the records given.
struct Record {
  // Tag and id are passed to WriteRecord in that order, ahead of the payload.
  std::uint8_t tag, id;
  Bytes payload;
};

Bytes Container(const std::string& name, const std::vector<Record>& records) {
  const std::string path = files::JoinPath(gWork, name);
  // An existing file of the same name is deleted first, so a container holds only the records
  // given here.
  files::DeleteFile(path);
  CRecordFile file;
  file.Create(path);
  for (const Record& r : records)
    file.WriteRecord(path, r.tag, r.id, r.payload.data(), static_cast<std::uint32_t>(r.payload.size()), 1, false);
  return ReadBack(path);
}

void ContainerSeeds() {
  // Both records share tag 7 and id 1, so the seed holds two records under one key.
  Put("record_file_fuzz", "two_records", Container("c.cfg", {{7, 1, Pattern(64, 3)}, {7, 1, Pattern(300, 5)}}));
  Bytes keyed = Container("k.cfg", {{7, 2, {'K', 1, 2, 3, 4, 5, 6, 7}}, {9, 2, Pattern(20, 7)}});
  keyed.push_back(2);  // the id and tag the target asks for come last
  keyed.push_back(7);
  Put("record_file_fuzz", "keyed", keyed);
  Put("record_file_fuzz", "empty", Container("e.cfg", {}));

  // Data headers: a main block, one with its extension, one with a second block.
  Put("data_header_fuzz", "type56", Prefixed({1}, Container("h1.01H", {{1, 56, Pattern(426, 5)}})));
  Put("data_header_fuzz", "type56_extension",
      Prefixed({1}, Container("h2.01H", {{1, 56, Pattern(426, 7)}, {1, 254, Pattern(110, 9)}})));
  Put("data_header_fuzz", "type76_second",
      Prefixed({1}, Container("h3.01H", {{1, 76, Pattern(512, 3)}, {1, 77, Pattern(252, 11)}})));
  // One record far longer than the others: 3201 bytes under id 59.
  Put("data_header_fuzz", "type59_long", Prefixed({1}, Container("h4.01H", {{1, 59, Pattern(3201, 13)}})));

  // Series parts as the series writer leaves them: id, element size, first
  // index, the split, then both parts.
  CRecordFile series;
  const std::string folder = files::JoinPath(gWork, "series");
  files::CreateFolderPath(folder);
  const Bytes values = Pattern(2 * 300, 5);
  // Writes the 300 two-byte values as channel series id 1, and the first 40 of them as id 2.
  // SeriesPartPath then names each part so it can be read back.
  series.WriteChannelSeries(folder, 'M', 'D', 1, 1, 4, values.data(), 2, 300);
  series.WriteSeries(folder, 'M', 'D', 1, 2, 4, 0, values.data(), 2, 40);
  std::string part1, part2;
  SeriesPartPath(folder, 'M', 1, 1, 1, 'D', part1);
  SeriesPartPath(folder, 'M', 2, 1, 1, 'D', part2);
  const Bytes a = ReadBack(part1), b = ReadBack(part2);
  // The fourth byte tells the target where the first part ends, as a share of 255 of the two
  // parts' total length. For parts of 100 and 300 bytes it is 255 * 100 / 400 = 63, after integer
  // division.
  Bytes two = {4, 2, 0, static_cast<std::uint8_t>(255 * a.size() / (a.size() + b.size()))};
  two.insert(two.end(), a.begin(), a.end());
  two.insert(two.end(), b.begin(), b.end());
  Put("record_file_series_fuzz", "two_parts", two);
  // A single part with the split at 255, so every byte belongs to it.
  Put("record_file_series_fuzz", "one_part", Prefixed({4, 2, 10, 255}, a));
}

// A list file in which records count as the same when their first two bytes are equal; the third
// argument is not used.
class ListFile : public CRecordListFile {
 public:
  using CRecordListFile::CRecordListFile;
  bool IsSameRecord(void* record, const void* stored, std::uint32_t) override {
    return std::memcmp(record, stored, 2) == 0;
  }
};

void ListAndStoreSeeds() {
  // The target reads records of (first byte % 24 + 2) bytes: 10 here.
  const std::string name = "list.001";
  {
    // The list object lives only inside this block, so the read below sees the file after the
    // object is gone.
    ListFile list(name.c_str(), gWork);
    for (int i = 0; i < 4; ++i) {
      Bytes record = Pattern(10, 3 + static_cast<unsigned>(i));
      record[0] = static_cast<std::uint8_t>(i);
      list.Write(record.data(), 10, true);
    }
    Bytes gone = Pattern(10, 3);
    gone[0] = 1;
    // Deletes by the first-two-byte comparison above, passing -1 as the last argument.
    list.Delete(gone.data(), 10, -1);
  }
  Bytes list = ReadBack(files::JoinPath(gWork, name));
  // Setting the first byte to 8 fixes the record size the target reads: 8 % 24 + 2 = 10, which
  // matches the records written.
  if (!list.empty()) list[0] = 8;
  Put("record_list_file_fuzz", "four_one_deleted", list);

  // The store "s": index and data file, split by the first two bytes.
  const std::string store = files::JoinPath(gWork, "store");
  files::CreateFolderPath(store);
  {
    CRecordStore s;
    s.Open(store, "s", false, false);
    // Each key's second character seeds the filler, so "0001002" uses '0' = 48.
    s.Create(4, 3);
    for (const char* key : {"0001002", "K", "0002001"}) {
      const Bytes record = Pattern(60, static_cast<unsigned>(key[1]));
      s.Write(record.data(), static_cast<std::int32_t>(record.size()), key, "site", 1, false);
    }
    // The key written last is deleted, leaving two live records among three written.
    s.Delete("0002001");
  }
  const Bytes index = ReadBack(files::JoinPath(store, "s.idx"));
  const Bytes records = ReadBack(files::JoinPath(store, "s.000"));
  // The index length leads as two little-endian bytes, so the target can split the seed; a
  // 300-byte index gives 2C 01.
  Bytes seed = {static_cast<std::uint8_t>(index.size()), static_cast<std::uint8_t>(index.size() >> 8)};
  seed.insert(seed.end(), index.begin(), index.end());
  seed.insert(seed.end(), records.begin(), records.end());
  Put("record_store_fuzz", "three_written_one_deleted", seed);
}

// --- parameter files, units and site files ----------------------------------------------

void ParameterFileSeeds() {
  fuzz_support::DataFolder& folder = fuzz_support::SharedDataFolder();
  const Bytes block = Pattern(3201, 7);
  // Both blocks land in the same R0001002.HHH in the shared data folder. The file is deleted after
  // it is read, so the loop below starts without it.
  SaveParameterBlock("0001", "002", block.data(), 426, 56);
  SaveParameterBlock("0001", "002", block.data(), 74, 1);
  const Bytes parameters = ReadBack(folder.location + "/R0001002.HHH");
  Put("parameter_block_fuzz", "blocks_56_and_1", Prefixed({1}, parameters));
  files::DeleteFile(folder.location + "/R0001002.HHH");

  CommsSettingsImage image;
  // The image starts all-zero, so only the first byte and the dial numbers written next differ
  // from zero.
  std::memset(&image, 0, sizeof image);
  image.bytes[0] = 1;
  std::memcpy(image.bytes + CommsSettingsImage::kDialNumbers, "01234567890", 12);
  struct LastKnown {
    const char* name;
    int type;
    std::uint8_t pick;  // the index of the type in the target's list
  } lastKnown[] = {{"type10", 10, 2}, {"type50", 50, 4}, {"type84", 84, 13}};
  for (const LastKnown& k : lastKnown) {
    // Both output files are removed before each save, so each seed holds only the files written
    // for that type.
    files::DeleteFile(folder.location + "/R0001002.rdo");
    files::DeleteFile(folder.location + "/R0001002.HHH");
    SaveLastKnownParameters(&image, "0001002", k.type, block.data());
    const Bytes rdo = ReadBack(folder.location + "/R0001002.rdo");
    const Bytes hhh = ReadBack(folder.location + "/R0001002.HHH");
    // The first file takes 16 bytes per count: pad it to a multiple.
    Bytes padded = rdo;
    // Rounds up to a whole number of 16-byte units: a 37-byte file becomes 48 bytes, and the count
    // byte is 3.
    padded.resize((rdo.size() + 15) / 16 * 16, 0);
    Bytes seed = {static_cast<std::uint8_t>(padded.size() / 16)};
    seed.insert(seed.end(), padded.begin(), padded.end());
    seed.insert(seed.end(), hhh.begin(), hhh.end());
    // The last byte carries the high bit plus the list index; pick 13 gives 0x8D.
    seed.push_back(static_cast<std::uint8_t>(0x80 | k.pick));
    Put("last_known_fuzz", k.name, seed);
  }

  // A site's unit file and the units text.
  const std::string site = files::JoinPath(gWork, "S0005001.SOR");
  UnitRecord unit;
  unit.SetDefaults();
  std::memcpy(unit.name, "Megalitre", 10);
  unit.scale = 1000000.0f;
  CRecordFile file;
  file.Create(site);
  // The unit record is written under the tag and id the units table itself uses, then padded to
  // 16-byte units like the file above.
  file.WriteRecord(site, CUnitsTable::kSiteUnitTag, CUnitsTable::kSiteUnitId, &unit, sizeof unit, 1, false);
  Bytes sor = ReadBack(site);
  sor.resize((sor.size() + 15) / 16 * 16, 0);
  const std::string units = "Litre 1 5\r\nMegalitre 1000000 5\r\nCubic_meter 1000 5 0.5\r\n";
  Bytes seed = {static_cast<std::uint8_t>(sor.size() / 16)};
  seed.insert(seed.end(), sor.begin(), sor.end());
  seed.insert(seed.end(), units.begin(), units.end());
  // The trailing 5 follows the units text; the site file written above is S0005001.SOR.
  seed.push_back(5);
  Put("channel_unit_fuzz", "site5", seed);
  const std::string table = "Litre 1 1\nMeter 1 3\nCubic_meter 1000 1\nFoot 0.3048 3 -1\nBar 10 4\n";
  Put("units_table_fuzz", "units", Bytes(table.begin(), table.end()));
}

// --- network lists, firmware, words -------------------------------------------------------

void ListSeeds() {
  const std::string folder = files::JoinPath(gWork, "gprs");
  files::CreateFolderPath(folder);
  {
    CGPRSNetworkListFile list(folder);
    // The entry is zeroed once and reused, so the second network keeps the "internet" APN from the
    // first and adds a user name.
    GPRSNetworkEntry e{};
    std::memcpy(e.networkName, "Net one", 8);
    std::memcpy(e.apn, "internet", 9);
    list.WriteNetwork(e);
    std::memcpy(e.networkName, "Net two", 8);
    std::memcpy(e.gprsUser, "user", 5);
    list.WriteNetwork(e);
  }
  Put("gprs_lists_fuzz", "network_list", Prefixed({1}, ReadBack(files::JoinPath(folder, "gprs_config.001"))));
  const std::string apn = "Net one,internet,user,pass\r\nNet two,apn.example,,\r\n";
  Put("gprs_lists_fuzz", "apn_list", Prefixed({2}, Bytes(apn.begin(), apn.end())));
  // A single site record: zeros except the address, the port byte 21 and the name.
  Bytes sites(CFtpSiteList::kRecordSize, 0);
  std::memcpy(sites.data() + CFtpSiteList::kAddress, "ftp.example", 12);
  sites[CFtpSiteList::kPort] = 21;
  std::memcpy(sites.data() + CFtpSiteList::kName, "Office", 7);
  Put("gprs_lists_fuzz", "ftp_sites",
      Prefixed({0x83}, Container(CFtpSiteList::kFileName, {{CFtpSiteList::kTag, CFtpSiteList::kId, sites}})));

  // A firmware update file: the header the library starts one with, then
  // its data; mode 1 makes its sum right.
  UpdFileHeader header;
  // Only these four fields are set by hand; the rest keep what UpdFileHeader's construction gives
  // them. The data starts right after the header and is 64 bytes long, which matches the image
  // appended below.
  header.dataOffset = UpdFileHeader::kSize;
  header.dataLength = 64;
  header.versionMajor = 4;
  header.versionMinor = 2;
  Bytes upd(sizeof header);
  std::memcpy(upd.data(), &header, sizeof header);
  const Bytes image = Pattern(64, 9);
  upd.insert(upd.end(), image.begin(), image.end());
  Put("upd_file_fuzz", "one_section", Prefixed({1}, upd));
  const std::string dump = "0000 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10\r\n";
  Put("upd_file_fuzz", "page_dump", Prefixed({0}, Bytes(dump.begin(), dump.end())));

  std::string error;
  Bytes words;
  // Builds the words file from three numbered strings; the error text is not checked here.
  wordfile::BuildWordFile({{0, "Open"}, {1, "&Close"}, {2, "Tab<TAB>here<CR>"}}, 0, -1, words, error);
  Put("word_table_fuzz", "words", words);
  Bytes lan;
  wordfile::BuildLanguageFile("Deutsch", "deu", lan, error);
  Put("word_table_fuzz", "default_lan", lan);
}

// --- the radio transceiver, the web service, replies and side files -------------------------

// Frames as the link builds them, written to a fake line.
void RadioSeeds() {
  Line line;
  CUSBTranceiverLink link(0, nullptr, 0);
  // 115200 baud on the fake line; a failed open ends the run.
  if (link.OpenPort(0, 115200, 0) != 0) std::exit(1);
  const std::uint32_t radio = 0x12D687;
  const auto frame = [&](std::uint8_t command, const Bytes& data) {
    // The line's record of written bytes is cleared before each send, so every result holds
    // exactly one frame.
    line.fake.ClearWritten();
    link.SendFrame(radio, command, data.data(), static_cast<int>(data.size()));
    return line.fake.Written();
  };
  Bytes block = {3, 0, 0x10, 0, 40};
  const Bytes bytes = Pattern(40, 7);
  block.insert(block.end(), bytes.begin(), bytes.end());
  // The radio id in three little-endian bytes: 0x12D687 gives 87 D6 12. Those three bytes follow
  // the leading selector bytes of the seeds below.
  const Bytes head = {0, 1, static_cast<std::uint8_t>(radio), static_cast<std::uint8_t>(radio >> 8),
                      static_cast<std::uint8_t>(radio >> 16)};
  const Bytes status = frame(0x8B, {0x3D, 2, 5, 1, 2, 3, 4, 0x10, 0x20, 0x30, 0x40, 0xEE, 0x7F});
  const Bytes data = frame('1', block);
  const Bytes ack = frame('2', {2, 0, 0, 7, 4});
  const Bytes r81 = frame(0x81, {1, 2, 3, 4, 0x12, 0x34, 0x56, 0x78});
  const Bytes r85 = frame(0x85, {0, 7});
  // Five leading bytes (7, 1 and the id), then the status frame and the four other frames back to
  // back, in one seed.
  Bytes all = Prefixed({7, 1, head[2], head[3], head[4]}, status);
  for (const Bytes* f : {&data, &ack, &r81, &r85}) all.insert(all.end(), f->begin(), f->end());
  Put("usb_tranceiver_fuzz", "every_reply_in_pieces", all);
  Put("usb_tranceiver_fuzz", "block_at_once", Prefixed({0, 1, head[2], head[3], head[4]}, data));
  Put("usb_tranceiver_fuzz", "status", Prefixed({0, 1, head[2], head[3], head[4]}, status));
  // A report carrying one channel only: the replies target reads it too.
  Put("operation_replies_fuzz", "status_report", Bytes{0x12, 0x34, 0x08, 0x01, 0x02, 0x80});
}

void TextSeeds() {
  const std::string list = R"(<?xml version="1.0" encoding="utf-8"?>
<loggers>
  <logger><id>101</id><mobileNumber>0123456789</mobileNumber><serialNumber>N1</serialNumber><type>JT GPRS</type>
    <siteId>1</siteId><siteName>New hill</siteName><channel1Type>Flow</channel1Type><flowPulseFactor1>0</flowPulseFactor1>
    <channel2Type>Pressure</channel2Type><flowPulseFactor2>9</flowPulseFactor2></logger>
  <logger><id>103</id><mobileNumber>07700900111</mobileNumber><serialNumber>S1</serialNumber><type>JT GPRS</type>
    <siteId>3</siteId><siteName>Renamed</siteName><channel1Type>Flow</channel1Type><flowPulseFactor1>3.5</flowPulseFactor1></logger>
  <logger><id>107</id><mobileNumber>0770/900555</mobileNumber><serialNumber>S7</serialNumber><type>Quistrel</type>
    <siteId>7</siteId><siteName>Bad number</siteName></logger>
</loggers>
)";
  // The same three-logger list under two leading bytes, 3 and 0.
  Put("logger_list_fuzz", "three_loggers_ok", Prefixed({3}, Bytes(list.begin(), list.end())));
  Put("logger_list_fuzz", "three_loggers_cancel", Prefixed({0}, Bytes(list.begin(), list.end())));

  struct Text {
    const char* target;
    const char* name;
    Bytes head;
    std::string text;
  } texts[] = {
      {"operation_replies_fuzz", "value_reply", {11, 0}, "X? [12.5]\r\n"},
      {"operation_replies_fuzz", "value_reply_type61", {61, 0}, "#X?[ -3 ]##"},
      {"operation_replies_fuzz", "calibration_high", {0, 2}, "CH [1023] ##"},
      {"operation_replies_fuzz", "readings_result", {0, 0}, "  #Min: 12 Max: 99 Ave: 40\r\n"},
      {"operation_replies_fuzz", "web_ok", {0, 0}, " \r\nOK done"},
      {"operation_replies_fuzz", "day_entry", {0, 0}, "Day 1 55"},
      {"side_files_fuzz", "day_file", {0, 0}, "Day 0 40 Day 1 55 Day -2 17 Day 3\r\n"},
      {"side_files_fuzz", "message", {5, 0}, "0123456789ABCDEF\r\nsecond line\r\n"},
  };
  // Each text is put after its own head bytes and sent to the target named in the entry.
  for (const Text& t : texts) {
    Bytes b = t.head;
    b.insert(b.end(), t.text.begin(), t.text.end());
    Put(t.target, t.name, b);
  }

  // A page dump as the link dialog keeps it: rows of sixteen bytes.
  std::string dump;
  // 22 rows from 0x140 up to 0x290. Each byte is (row + i * 7) & 0xFF, so row 0x140 reads 40 47 4e
  // and so on.
  for (unsigned row = 0x140; row < 0x2A0; row += 16) {
    dump += text::Format("%04x ", row);
    for (unsigned i = 0; i < 16; ++i) dump += text::Format("%02x ", (row + i * 7) & 0xFF);
    dump += "\r\n";
  }
  Put("side_files_fuzz", "page_dump", Prefixed({1, 0x2A}, Bytes(dump.begin(), dump.end())));

  // A series header as the writers leave it, alone and with its value part.
  const std::uint8_t interval[3] = {0, 15, 0};
  const std::uint8_t stamp[6] = {0, 0, 12, 1, 6, 24};
  Bytes channel(kChannelRecordSize, 0);
  // Each header record is kept under a tag and id with its raw bytes. The channel record is
  // written as kChannelRecordSize zero bytes.
  const Bytes header = Container("M0001001.01H", {{'A', 31, Bytes(interval, interval + 3)},
                                                  {'B', 0, Bytes(stamp, stamp + 6)},
                                                  {'A', 1, Bytes(stamp, stamp + 6)},
                                                  {'A', 199, Bytes{1}},
                                                  {'A', 19, Bytes{1, 0, 10, 0}},
                                                  {'A', 16, Bytes(stamp, stamp + 6)},
                                                  {'C', 1, channel},
                                                  {'A', 64, Bytes{4}}});
  Put("side_files_fuzz", "series_header", Prefixed({0x82, 0}, header));
  CRecordFile file;
  const std::string values = files::JoinPath(gWork, "M0001001.01D");
  const Bytes counts = Pattern(2 * 50, 3);
  // Writes 50 two-byte counts as the value part that goes with the header just built.
  file.WriteSeriesParts(values, 4, counts.data(), 2, 50, 0);
  Bytes padded = header;
  padded.resize((header.size() + 15) / 16 * 16, 0);
  // 0x83, then the header's length in 16-byte units, then the padded header, then the value part
  // unpadded.
  Bytes exportSeed = {0x83, static_cast<std::uint8_t>(padded.size() / 16)};
  exportSeed.insert(exportSeed.end(), padded.begin(), padded.end());
  const Bytes part = ReadBack(values);
  exportSeed.insert(exportSeed.end(), part.begin(), part.end());
  Put("side_files_fuzz", "export_channel", exportSeed);

  // The settings file with the mirror on.
  CSystemSettings settings;
  // Turns the mirror on and names its folder "mirror". The file is written in a folder of its own,
  // so it does not replace the one from SettingsSeeds.
  settings.Bytes()[settings_pos::kMirrorFlag] = 1;
  text::CopyText(reinterpret_cast<char*>(settings.Bytes() + settings_pos::kMirrorFolder),
                 settings_pos::kMirrorFolderSize, "mirror");
  const std::string settingsFolder = files::JoinPath(gWork, "mirrored");
  files::CreateFolderPath(settingsFolder);
  settings.ReadWriteFile(true, settingsFolder.c_str());
  Put("side_files_fuzz", "settings_mirror",
      Prefixed({0x84, 0}, ReadBack(settings.SettingsFilePath(settingsFolder.c_str()))));
}

// --- decoded files for the compressed-data readers ----------------------------------------

void CompressedSeeds() {
  // The same memory read as in DecodedSeeds: identical filler gives identical bytes, here under
  // other leading pairs.
  const Bytes memory = MemoryRead(Pattern(1662, 9));
  const Bytes frame = Decoded([](Engine& e) { e.SendBinaryCommand('H', nullptr, 0, 0, 0, 0, nullptr, 50); },
                              Bytes{0x04, 0x0D}, BlockReply(Pattern(600, 5)));
  Put("compressed_data_fuzz", "memory_raw", Prefixed({0x02, 0x03}, memory));
  Put("compressed_data_fuzz", "memory_framed_bits", Prefixed({0x05, 0x81}, memory));
  Put("compressed_data_fuzz", "block_type61", Prefixed({0x28, 0x0F}, frame));
  Put("compressed_data_fuzz", "block_type66", Prefixed({0x31, 0x0E}, frame));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  gOut = argv[1];
  // A per-process scratch folder under the fuzz support's temporary base; it is made both gWork
  // and the current folder.
  const fuzz_support::ProcessFolder work(fuzz_support::TempBase());
  gWork = work.path;
  const std::string previous = files::CurrentFolder();
  files::SetCurrentFolder(gWork);
  // A relative output path is joined to the folder the program started in, not to the scratch
  // folder that is current by now.
  if (gOut.empty() || gOut[0] != '/') gOut = files::JoinPath(previous, gOut);
  // The seed groups run one after another; some reuse the same scratch file names, and several
  // clear or recreate those files before writing them.
  DecodedSeeds();
  SettingsSeeds();
  ConversionSeeds();
  CommsSeeds();
  ContainerSeeds();
  ListAndStoreSeeds();
  ParameterFileSeeds();
  ListSeeds();
  RadioSeeds();
  TextSeeds();
  CompressedSeeds();
  // Puts the starting folder back before leaving.
  files::SetCurrentFolder(previous);
  return 0;
}
