#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loggersim/frame_flags.h"
#include "loggersim/instant_page.h"
#include "loggersim/logger_wire.h"
#include "loggersim/page_memory.h"
#include "loggersim/pass_through_modem.h"
#include "loggersim/register_write.h"
#include "loggersim/upload_refusal.h"
#include "loggersim/write_log.h"
#include "platform/serial/fake_peer.h"

namespace loggersim {

// A logger of one type on the line. It hears only at its own rate (bytes at
// any other rate are garbage to it) and speaks its family's wire: command
// words answered with Intel HEX lines, command frames answered with SYN
// blocks (short or long), escape-framed requests, SOH frames, and the
// uploads of each family (Intel HEX lines, framed data blocks, SYN frames,
// escape-framed writes). Its state is a memory image and a parameter block;
// uploads change them and every write is kept in order. An escape-framed
// read reply carries a 5-byte head (the chunk's address, little-endian, and
// a status byte) before the chunk.
class SimLoggerPeer : public platform::serial::FakePeer {
 public:
  // Faults injected into what the logger sends or answers. A unit is one
  // Intel HEX line, SYN block, SOH frame or escape-framed reply, counted
  // from 1 in each reply (escape-framed replies over the whole run); for
  // uploads, the lines or blocks received.
  struct Faults {
    int nakUnit = 0;          // answer NAK (a wrong 'A' line) to the nth unit received
    int badCheckUnit = 0;     // send the nth unit with a wrong check
    int silentAfter = -1;     // fall silent for good after n units (-1: never)
    int wrongNumberUnit = 0;  // send the nth unit with a wrong block number or line address
    int garbageUnit = 0;      // send a stray byte before the nth unit
    bool once = false;        // the fault hits the first sending of the unit only
    // Answer an upload command with this letter in place of the 'U' (the
    // 'W' of a framed block) that asks for the data ('S' a status refusal,
    // 'V' a version refusal), and take nothing (0: no refusal).
    char readyRefusal = 0;
    UploadRefusal refusal;  // which upload commands get readyRefusal
  };

  struct Options {
    int typeCode = 56;
    std::uint32_t baudRate = 0;  // 0: any rate
    // What the header command returns (its parameter block, with the
    // 12-byte preamble where the family sends one); empty: one made for the type.
    wire::Bytes header;
    // Memory the data reads see, from baseAddress on.
    std::uint32_t baseAddress = 0;
    wire::Bytes memory;
    // Further stretches of memory at their own addresses, for loggers whose
    // memory map has gaps; what none of them holds reads 0xFF.
    std::vector<std::pair<std::uint32_t, wire::Bytes>> areas;
    // What the settings letters 'G', 'e' and 'f' return; empty: for each
    // letter a block of the size it asks for (200 or 238, 456, 768 bytes).
    wire::Bytes settings;
    // What a framed 'h' returns (the control block of the types that have
    // one); empty: type 84's default control block, for other types the
    // header, as for 'H'.
    wire::Bytes controlBlock;
    // Faults: answer only this many read requests, then fall silent (-1: all).
    int readsAnswered = -1;
    // Bytes added to (or taken from) the data of every read reply.
    int extraReplyBytes = 0;
    int shortReplyBytes = 0;
    // Data blocks of framed replies: type 0 (up to 255 bytes), 64 or 128 (up
    // to 8192); size 0 takes 128 for type 0 and 8192 for the long types.
    int blockType = 0;
    int blockSize = 0;
    // Intel HEX replies wait for acknowledgements: -1 as the type does, 0 no, 1 yes.
    int lineAcks = -1;
    // Uploaded Intel HEX lines are answered with 'A' lines, not ACK or NAK.
    bool ackLines = false;
    // What "CLR" gets, and the signal quality of "AT+CSQ" ("n,m").
    // The firmware version as four digits (e.g. 319 gives 0, 3, 1, 9) at
    // bytes 286-289 of a 426-byte block, and other block bytes by offset (the
    // model bytes a type is told by); -1 and empty: as made for the type.
    int firmware = -1;
    std::vector<std::pair<int, std::uint8_t>> blockBytes;
    // Only the boot loader runs: it answers a lone "." with 'Z' and the page
    // command "..XXXPDAPF" with rows of the page's bytes from memory; all
    // else is ignored.
    bool bootLoader = false;
    // Calibration and zeroing ("...<n>cal", "...<n>zero"): the lines streamed,
    // one every calibrationLineMs, in order, the last one repeating; in the
    // high phase (after a CR) "CL" reads "CH". A line holding "??" or "$$"
    // ends the stream; a second CR (answered "??") or ESC ends it too. An 'S'
    // after the stream stores the values: "##", then "??".
    std::vector<std::string> calibrationLines = {"CL [512]"};
    int calibrationLineMs = 500;
    PageMemory pages;  // the settings pages: 'M' reads them, {0x83, 'E'} items write them
    LiveWord liveWord;  // a word of the areas that changes from one read to the next
    InstantPages instantPages;  // what 'I' answers
    PassThroughModem modem;     // the built-in modem of types 14, 15
    RegisterCommands registers;  // "...AAAAVVPDAEW" writes and "...NNNPDAE0" dumps of the settings pages
    std::string clearReply = "CLR CONF";
    // The lines a "...<n>check" streams, one a second from 20 ms after the
    // command, in order and from the first again after the last, with "%d"
    // in a line standing for the channel asked for, until the logger hears
    // anything (the escapes or the next command) or checkLineCount lines
    // went (0: no count); and the result lines of the readings test
    // ("...NETTEST0" after testDelayMs, "...NETTESTD" at once).
    std::vector<std::string> checkLines = {"X?[05%d1]", "X?[05%d2]", "X?[05%d3]", "X?[05%d4]"};
    int checkLineCount = 0;
    std::vector<std::string> testLines = {"Site 1 Min: 12 Max: 40 Ave: 25"};
    std::int64_t testDelayMs = 20000;
    std::string signalQuality = "21,99";
    Faults faults;
  };

  // One write the logger took, in order.
  using Write = WriteLog::Write;

  explicit SimLoggerPeer(Options options);

  void OnConnect(platform::serial::PeerOutput& out) override;
  void OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) override;
  void OnLine(const platform::serial::LineSettings& line, platform::serial::PeerOutput& out) override;
  void OnPoll(platform::serial::PeerOutput& out) override;
  std::string Problem() const override { return problem_; }

  // The header a logger of the type gives when none is set. Types 4 and 5
  // carry the model bytes their identification reads (the word 4096 at 64,
  // bit 0x40 of byte 71 set for type 4), types of the main frame family the
  // model bytes of their 426-byte block.
  static wire::Bytes DefaultHeader(int typeCode);
  // Type 84's 768-byte control block when none is set: the logger id of its
  // parameter block at bytes 2-9, zeros elsewhere.
  static wire::Bytes DefaultControlBlock(const wire::Bytes& header);
  // The rate a logger of the type hears at when none is given: types 4 and
  // 5 at 1200 baud, the rate a job for them gets by default and one of the
  // two at which their identification tells them from type 1; every other
  // type at any rate (0).
  static std::uint32_t DefaultRate(int typeCode);
  static wire::Bytes DefaultSettings(int typeCode);
  // What a logger of the type answers to a settings letter ('G', 'e', 'f')
  // when no settings are given.
  static wire::Bytes DefaultSettings(int typeCode, char letter);

  // FILE gets the memory image, FILE.params the parameter block, FILE.pages
  // the settings pages,
  // FILE.writes one line per write: command, selector and address in hex,
  // then the bytes in hex, FILE.frames the flagged frames (FrameFlagLog),
  // and FILE.reads the memory reads asked by command frame ('U', 'w') in
  // the writes' form without bytes, so a run tells which recording was read.
  // FILE.modem what the built-in modem of types 14 and 15 heard.
  // False with the reason in error.
  bool Save(const std::string& path, std::string& error) const;

  int headerAnswers() const { return headerAnswers_; }
  // Lone dots answered with 'Z', page dumps sent (page numbers as asked),
  // and binary page reads ('M') answered.
  int dotProbes() const { return dotProbes_; }
  const std::vector<std::string>& dumpedPages() const { return dumpedPages_; }
  const std::vector<int>& pageReads() const { return pageReads_; }
  int readsSeen() const { return readsSeen_; }
  std::uint32_t rate() const { return line_.baudRate; }
  const wire::Bytes& memory() const { return options_.memory; }
  const wire::Bytes& header() const { return options_.header; }
  const std::vector<Write>& writes() const { return writes_.writes(); }
  // The 'W' and 'Q' frames of the families that flag acknowledgements.
  const std::vector<FrameFlagLog::Frame>& flaggedFrames() const { return frameFlags_.frames(); }
  // The memory reads asked by command frame, with their selectors.
  const std::vector<Write>& frameReads() const { return frameReads_.writes(); }
  // Resent units (after NAK or a wrong acknowledgement) and the largest
  // piece a framed upload block came in.
  int resends() const { return resends_; }
  std::size_t largestPiece() const { return largestPiece_; }

 private:
  enum class Family {
    TenWord,
    TwentyWord,
    PlainTen,
    FiftyWord,
    FortyWord,
    Frame,
    Frame71,
    FrameB,
    FrameC,
    Frame81,
    FrameD,
    Escape,
    None
  };
  enum class Mode { Idle, SendingLines, SendingBlocks, ReceivingLines, ReceivingBlock, ReceivingSynFrame };
  struct Line {
    std::uint16_t address = 0;
    bool end = false;
    wire::Bytes data;
  };
  struct Block {
    std::uint8_t type = 0;
    std::uint32_t number = 0;
    wire::Bytes payload;
  };

  static Family FamilyOf(int typeCode);
  static bool IsWordFamily(Family f);
  static bool IsFrameFamily(Family f);
  bool Hears() const { return options_.baudRate == 0 || options_.baudRate == line_.baudRate; }
  void Scan(platform::serial::PeerOutput& out);

  // Commands (sim_logger_peer.cpp).
  bool HearCommand(platform::serial::PeerOutput& out);
  bool HearText(platform::serial::PeerOutput& out);
  bool HearPageDump(platform::serial::PeerOutput& out);
  bool HearSohFrame(platform::serial::PeerOutput& out);
  bool HearWord(platform::serial::PeerOutput& out);
  bool HearFrame(platform::serial::PeerOutput& out);
  bool HearEscRequest(platform::serial::PeerOutput& out);
  void AnswerWord(char letter, char digit, std::string_view word, platform::serial::PeerOutput& out);
  void AnswerFrame(const wire::Bytes& body, platform::serial::PeerOutput& out);
  void AnswerEscRequest(const wire::Bytes& plain, platform::serial::PeerOutput& out);
  void AnswerEscWrite(const wire::Bytes& plain, platform::serial::PeerOutput& out);
  // Memory from address on; what lies outside the image reads as 0xFF.
  wire::Bytes ReadMemory(std::uint32_t address, std::size_t count) const;
  // The data of a read reply with the length faults applied.
  // A framed data read's reply: lead-in, the block for 'U', the data.
  wire::Bytes DataReply(char letter, std::uint8_t selector, std::uint32_t address, const wire::Bytes& data) const;
  wire::Bytes Sized(wire::Bytes data) const;
  // What a settings letter returns: the settings given, else the letter's own.
  wire::Bytes SettingsReply(char letter) const;

  // Replies and uploads (sim_logger_peer_replies.cpp).
  void StartHexReply(const wire::Bytes& head, std::uint32_t memoryAddress, const wire::Bytes& memory,
                     platform::serial::PeerOutput& out);
  void StartBlockReply(std::uint32_t firstNumber, const wire::Bytes& data, bool answered,
                       platform::serial::PeerOutput& out);
  void StartSohReply(const wire::Bytes& data, platform::serial::PeerOutput& out);
  // Sends the first unit and waits for its answer, or all of them at once.
  void SendUnits(bool lines, bool answered, platform::serial::PeerOutput& out);
  void SendCurrent(bool lines, platform::serial::PeerOutput& out, std::int64_t delayMs);
  void SendLine(platform::serial::PeerOutput& out, std::int64_t delayMs);
  void SendBlock(platform::serial::PeerOutput& out, std::int64_t delayMs);
  bool HearLineAnswer(platform::serial::PeerOutput& out);
  // The Intel HEX line heard starts with (line ends before it passed over),
  // taken off what was heard unless it is still incomplete (NeedMore). Any
  // other byte first ends the exchange: false, and the logger is idle again.
  bool TakeHexLine(wire::HexRecord& record, wire::Parse& result);
  bool HearBlockAnswer(platform::serial::PeerOutput& out);
  // The SYN frame heard starts with (other bytes before it passed over), up
  // to its EOT, unstuffed and taken off what was heard; whole is false while
  // it is incomplete. A '.' first ends the exchange: false, and the logger
  // is idle again.
  bool TakeSynFrame(wire::Bytes& plain, bool& whole);
  void NextUnit(bool lines, platform::serial::PeerOutput& out);
  void ResendUnit(bool lines, platform::serial::PeerOutput& out);
  void StartLineUpload(char command, char readyChar, platform::serial::PeerOutput& out);
  bool HearUploadLine(platform::serial::PeerOutput& out);
  void StartBlockUpload(char command, std::uint8_t selector, bool answered,
                        platform::serial::PeerOutput& out);
  bool HearUploadBlock(platform::serial::PeerOutput& out);
  // The 'A' records of a first-recording 'W' block set the low two bits of
  // their channel's mode byte (block byte 56 + 2 x (channel - 1)).
  void ApplyChannelModes(const wire::Bytes& records);
  bool HearSynFrame(platform::serial::PeerOutput& out);
  void AnswerUpload(bool good, platform::serial::PeerOutput& out, const wire::HexRecord& record);
  void Log(char command, std::uint8_t selector, std::uint32_t address, wire::Bytes bytes);
  // Calibration mode: its commands and its stream (sim_logger_peer_replies.cpp).
  bool HearCalibration(platform::serial::PeerOutput& out);
  void StreamCalibration(platform::serial::PeerOutput& out);
  // The values of "...<n>check", one a second, while they last.
  void StreamCheck(platform::serial::PeerOutput& out);
  // A 'W' block of {0x83, 'E', address low, high, 0, value} items: each
  // byte lands in the settings pages.
  void StoreByteWrites(const wire::Bytes& payload);
  // Stores uploaded bytes where their address lies: the parameter block
  // from 0, the memory image from its base.
  void Store(std::uint32_t address, const wire::Bytes& bytes);

  // Faults.
  bool Hits(int faultUnit, int unit) const;
  bool Silenced(int unit);
  // The character that asks for an upload's data, unless the logger is
  // silent from the start or refuses the upload: false then, and the logger
  // is idle.
  bool SendReady(char ready, platform::serial::PeerOutput& out);
  void SendUnit(platform::serial::PeerOutput& out, int unit, const wire::Bytes& bytes, std::int64_t delayMs);

  Options options_;
  bool settingsGiven_ = false;
  Family family_;
  std::int64_t lastHeardMs_ = 0;
  int dotProbes_ = 0;
  std::vector<std::string> dumpedPages_;
  std::vector<int> pageReads_;
  platform::serial::LineSettings line_;
  wire::Bytes heard_;
  Mode mode_ = Mode::Idle;

  // Reply in progress: the units, the one in flight and its sendings.
  std::vector<Line> lines_;
  std::vector<Block> blocks_;
  std::size_t unit_ = 0;
  int sends_ = 0;
  std::uint32_t sentNumber_ = 0;  // of the block in flight, as sent
  bool answered_ = true;          // the engine acknowledges each unit
  bool renumberLines_ = false;    // the engine acknowledges with 'A' lines

  // Upload in progress.
  char uploadCommand_ = 0;
  std::uint8_t uploadSelector_ = 0;
  bool uploadAnswered_ = true;
  int received_ = 0;      // units taken
  int unitTries_ = 0;     // times the unit after them came
  bool haveAckBase_ = false;
  std::uint16_t ackBase_ = 0;
  // 'w': the range asked for by the uploaded line, answered once the upload ends.
  bool rangeAsked_ = false;
  std::uint32_t rangeAddress_ = 0;
  std::size_t rangeLength_ = 0;

  // Calibration mode: 0 off, 1 low point, 2 high point.
  int calMode_ = 0;
  std::size_t calLine_ = 0;
  std::int64_t nextCalMs_ = 0;
  bool calEnded_ = false;

  // Value lines of "...<n>check": the channel asked for, the lines sent,
  // when the next one goes; off when no channel is asked.
  bool checking_ = false;
  std::string checkChannel_;
  int checkSent_ = 0;
  std::int64_t nextCheckMs_ = 0;

  bool silenced_ = false;
  int headerAnswers_ = 0;
  int readsSeen_ = 0;
  int resends_ = 0;
  std::size_t largestPiece_ = 0;
  WriteLog writes_;
  WriteLog frameReads_;
  FrameFlagLog frameFlags_;
  std::string problem_;
};

}  // namespace loggersim
