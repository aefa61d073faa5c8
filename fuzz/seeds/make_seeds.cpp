// Writes the seed corpus of the fuzz targets, each file made by the library's
// own writers: the settings and record containers by their writers, decoded
// downloads by the engine from replies built with its own frame builders,
// older location layouts by their default makers.
//
//   fuzz_seeds FOLDER     (FOLDER/<target>/<seed> are written)
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/location_record_bytes.h"
#include "common/record_file.h"
#include "common/system_settings.h"
#include "comms/logger_protocol.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/text.h"
#include "store/location_conversion.h"
#include "store/location_record.h"
#include "store/store_environment.h"

namespace {

namespace files = platform::files;
using Bytes = std::vector<std::uint8_t>;

std::string gOut;
std::string gWork;

void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
  const std::string folder = files::JoinPath(gOut, target);
  files::CreateFolderPath(folder);
  if (!files::WriteFileAtomic(files::JoinPath(folder, name), bytes.data(), bytes.size())) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", target.c_str(), name.c_str());
    std::exit(1);
  }
}

Bytes ReadBack(const std::string& path) {
  Bytes b;
  files::ReadWholeFile(path, b);
  return b;
}

Bytes Prefixed(std::initializer_list<std::uint8_t> head, const Bytes& rest) {
  Bytes b(head);
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

Bytes Pattern(std::size_t n, unsigned seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * seed + seed / 3);
  return b;
}

// --- the engine on a fake line, answering with prepared replies ----------------------

class Answering : public platform::serial::FakePeer {
 public:
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override {
    heard.insert(heard.end(), written.begin(), written.end());
    if (answer) answer(heard, out);
  }
  Bytes heard;
  std::function<void(Bytes&, platform::serial::PeerOutput&)> answer;
};

class Engine : public CLoggerProtocol {
 public:
  Engine() : CLoggerProtocol(0) {}
  void SetTimerInterval(std::int32_t ms) override { interval_ = ms; }
  void Run() {
    for (int i = 0; i < 100000 && !ended(); ++i) {
      platform::clock::Manual()->Advance(interval_);
      OnTick();
    }
  }
  // The frame builders that write into the send buffer.
  Bytes Soh(const std::string& text) {
    const std::size_t n = BuildSohFrame(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return Bytes(sendText_.begin(), sendText_.begin() + static_cast<long>(n));
  }

 private:
  std::int32_t interval_ = 100;
};

struct Line {
  platform::clock::ScopedClock clock{std::make_unique<platform::clock::ManualClock>()};
  platform::serial::FakeSerialPort fake;
  platform::serial::ScopedFakePortFactory factory{fake};
};

// Intel HEX lines of the data, as the engine builds them, each with a CR.
Bytes HexReply(const Bytes& data) {
  Engine builder;
  builder.BuildIntelHexLines(data.data(), data.size(), 1, 0, 0);
  Bytes out;
  for (const std::string& l : builder.hexLines()) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back('\r');
  }
  return out;
}

// A data block as the engine frames one for sending (a type-128 block,
// number 0), then the end block.
Bytes BlockReply(const Bytes& payload) {
  std::vector<std::uint8_t> buffer;
  std::size_t end = CLoggerComms::BeginFramedBlock(buffer, payload.size() * 2 + 64);
  std::uint32_t raw = 0;
  CLoggerComms::AppendStuffed(buffer, end, payload.data(), payload.size(), raw);
  std::size_t start = 0;
  std::size_t length = 0;
  CLoggerComms::FinishFramedBlock(buffer, end, raw, start, length, 0);
  Bytes out(buffer.begin() + static_cast<long>(start), buffer.begin() + static_cast<long>(start + length));
  // The end block: type 1, the next number, no payload, the pair sum.
  const std::uint32_t next = raw;
  const std::uint8_t plain[5] = {1, static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(next >> 8),
                                 static_cast<std::uint8_t>(next >> 16), 0};
  std::uint8_t check = 0;
  std::uint8_t sum = 0;
  CLoggerComms::SumCheck(plain, sizeof plain, check, sum, 0);
  std::vector<std::uint8_t> tail;
  std::size_t p = 0;
  std::uint32_t unused = 0;
  tail.assign(32, 0);
  tail[p++] = 0x16;
  CLoggerComms::AppendStuffed(tail, p, plain, sizeof plain, unused);
  const std::uint8_t checks[2] = {check, sum};
  CLoggerComms::AppendStuffed(tail, p, checks, 2, unused);
  out.insert(out.end(), tail.begin(), tail.begin() + static_cast<long>(p));
  return out;
}

// An escape-framed reply of the command with the data, the engine's stuffing.
Bytes EscReply(std::uint8_t command, const Bytes& data) {
  std::vector<std::uint8_t> buffer(2 * data.size() + 16, 0);
  std::size_t p = 0;
  buffer[p++] = 0x0A;
  std::uint8_t check = 0;
  p = CLoggerComms::EscStuffByte(buffer, p, static_cast<std::uint8_t>(command + 0x80), check);
  for (std::uint8_t b : data) p = CLoggerComms::EscStuffByte(buffer, p, b, check);
  std::uint8_t unused = 0;
  p = CLoggerComms::EscStuffByte(buffer, p, check, unused);
  buffer[p++] = 0x0D;
  buffer.resize(p);
  return buffer;
}

// The decoded file a transaction leaves when the logger answers its command
// (the bytes written up to the given end) with reply.
Bytes Decoded(const std::function<void(Engine&)>& start, const Bytes& commandEnd, const Bytes& reply) {
  Line line;
  Answering peer;
  bool sent = false;
  peer.answer = [&](Bytes& heard, platform::serial::PeerOutput& out) {
    if (sent || heard.size() < commandEnd.size() ||
        !std::equal(commandEnd.begin(), commandEnd.end(), heard.end() - static_cast<long>(commandEnd.size()))) {
      return;
    }
    sent = true;
    out.Send(reply, 20);
  };
  line.fake.SetPeer(&peer);
  Engine engine;
  if (engine.OpenPort(0, 9600, 0) != 0) std::exit(1);
  start(engine);
  engine.Run();
  return ReadBack(engine.CloseDecodedFile());
}

// The decoded file of a chunked memory read of memory at 0x1000.
Bytes MemoryRead(const Bytes& memory) {
  Line line;
  Answering peer;
  std::size_t answered = 0;
  peer.answer = [&](Bytes& heard, platform::serial::PeerOutput& out) {
    if (heard.empty() || heard.back() != 0x0D) return;
    heard.clear();
    const std::size_t at = answered * 500;
    const std::size_t n = std::min<std::size_t>(500, memory.size() - at);
    const std::uint32_t address = 0x1000 + static_cast<std::uint32_t>(at);
    Bytes data = {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8), 0, 0, 0};
    data.insert(data.end(), memory.begin() + static_cast<long>(at), memory.begin() + static_cast<long>(at + n));
    out.Send(EscReply('"', data), 20);
    ++answered;
  };
  line.fake.SetPeer(&peer);
  Engine engine;
  if (engine.OpenPort(0, 9600, 0) != 0) std::exit(1);
  engine.ReadMemory(14, 0x1000, static_cast<std::int32_t>(memory.size()), 0);
  engine.Run();
  return ReadBack(engine.CloseDecodedFile());
}

void DecodedSeeds() {
  const auto word = [](Engine& e) { e.SendCommand10('H', '0', nullptr, 0, 5, nullptr); };
  const auto frame = [](Engine& e) { e.SendBinaryCommand('H', nullptr, 0, 0, 0, 0, nullptr, 50); };
  struct Seed {
    const char* name;
    std::uint8_t selector, argument;
    Bytes file;
  };
  const Bytes wordEnd = {'H'};
  const Bytes frameEnd = {0x04, 0x0D};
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
  text::CopyText(reinterpret_cast<char*>(settings.Bytes() + settings_pos::kDataFolder),
                 settings_pos::kDataFolderSize, "data");
  settings.Bytes()[settings_pos::kDaylightTableInUse] = 1;
  std::uint8_t* row = settings.Bytes() + settings_pos::kDaylightTable;
  const std::int16_t days[][4] = {{27, 3, 2023, 60}, {30, 10, 2023, 0}, {31, 3, 2024, 60}};
  for (const auto& d : days) {
    for (int i = 0; i < 4; ++i) {
      row[2 * i] = static_cast<std::uint8_t>(d[i]);
      row[2 * i + 1] = static_cast<std::uint8_t>(d[i] >> 8);
    }
    row += settings_pos::kDaylightRowSize;
  }
  settings.ReadWriteFile(true, gWork.c_str());
  Put("settings_files_fuzz", "fennic", Prefixed({0x80}, ReadBack(settings.SettingsFilePath(gWork.c_str()))));

  LocationRecord record;
  InitLocationRecord(record, StoreEnvironment{});
  Bytes comms(kCommsSettingsImageSize, 0);
  const std::string defaults = files::JoinPath(gWork, "defloctn.cfg");
  CRecordFile file;
  file.Create(defaults);
  RecordDescriptor second{'p', 1, comms.data(), 1, static_cast<std::uint32_t>(comms.size()), 0, nullptr};
  RecordDescriptor first{'p', 0, record.bytes.data(), 1, kLocationRecordSize, 0, &second};
  file.WriteItems(defaults, &first, true);
  Put("settings_files_fuzz", "defloctn", Prefixed({0x81}, ReadBack(defaults)));

  const std::string site = files::JoinPath(gWork, "S0007001.SOR");
  file.Create(site);
  std::uint8_t unit[38] = "Megalitre";
  const float factor = 1000000.0f;
  std::memcpy(unit + 30, &factor, 4);
  file.WriteRecord(site, 6, 129, unit, sizeof unit, 1, false);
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
    Bytes layout(LocationRecordSizeOf(l.version), 0);
    l.init(layout, env);
    Put("store_conversions_fuzz", "location" + std::to_string(l.version), Prefixed({l.selector}, layout));
  }
  Put("store_conversions_fuzz", "zone46", Prefixed({2}, Bytes{'A', 'B', '1', 0, 0, 'N', 'o', 'r', 't', 'h', 0}));
}

// --- replies for the comms targets ------------------------------------------------------

void CommsSeeds() {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  gOut = argv[1];
  char work[] = "/tmp/fuzz_seeds_XXXXXX";
  if (!mkdtemp(work)) return 1;
  gWork = work;
  const std::string previous = files::CurrentFolder();
  files::SetCurrentFolder(gWork);
  if (gOut.empty() || gOut[0] != '/') gOut = files::JoinPath(previous, gOut);
  DecodedSeeds();
  SettingsSeeds();
  ConversionSeeds();
  CommsSeeds();
  files::SetCurrentFolder(previous);
  files::RemoveTree(gWork);
  return 0;
}
