// Command words and command frames by family and letter.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "common/parameter_image.h"
#include "comms/command_words.h"
#include "comms/logger_protocol.h"
#include "platform/bytes.h"
#include "platform/text.h"

namespace {

// How a word is spelled from its letter.
enum class Spelling { Letter, LetterDigit, DigitForLetter, LoneT };

// Progress beyond the word, where it depends on the data or the image.
enum Extra : std::int32_t {
  // Negative values mark rows whose progress ExtraOf computes. A nonnegative extra is used as the
  // count itself, so the markers cannot clash with literal counts such as 4 or 42.
  kRange4 = -1,    // memory range / 32 + 4
  kRange7 = -2,    // memory range / 32 + 7
  kData32 = -3,    // data length / 32
  kDigit = -4,     // (digit x 128 + 16) / 32
  kSecondWord = -5,  // the data's second 16-bit word / 32 + 2
  kIntervals = -6,   // from the image's logging intervals
  kData20 = -7,    // data length / 20 + 2
};

// One row of a family's word table: how the word is spelled and what the transaction should wait
// for. firstFromImage makes the sender take the first address from the image instead of 0.
struct WordRow {
  char letter;
  Spelling spelling;
  std::uint8_t type;
  std::uint8_t waitChar;
  std::uint8_t endLine;
  std::int32_t expectedTotal;
  std::int32_t extra;
  bool firstFromImage;
};

// The 10 family's words. A letter missing here, such as 'L', makes SendCommand10 send nothing, and
// 'l' is spelled with the digit in place of the letter.
constexpr WordRow kTenRows[] = {
    {'A', Spelling::Letter, 0, 0, 0, 0, 4, false},       {'G', Spelling::Letter, 0, 0, 0, 0, 4, false},
    {'H', Spelling::Letter, 0, 0, 0, 0, 4, false},       {'S', Spelling::Letter, 0, 0, 0, 0, 4, false},
    {'h', Spelling::Letter, 0, 0, 0, 0, 4, false},       {'C', Spelling::Letter, 0, 0, 0, 0, 5, false},
    {'M', Spelling::LetterDigit, 0, 0, 0, 0, 8, false},  {'O', Spelling::Letter, 0, 0, 0, 0, 2, false},
    {'R', Spelling::Letter, 0, 0, 0, 0, 2, false},       {'P', Spelling::LetterDigit, 0, 0, 0, 0, 4, false},
    {'Q', Spelling::Letter, 5, 0, 0, 0, 0, false},       {'T', Spelling::Letter, 0, 0, 0, 0, 8, false},
    {'U', Spelling::Letter, 0, 0, 0, 74, kRange4, true}, {'W', Spelling::Letter, 1, 'U', 0, 0, kData32, false},
    {'Y', Spelling::LetterDigit, 0, 0, 0, 0, kIntervals, true},
    {'Z', Spelling::Letter, 1, 'u', 1, 0, kData32, false},
    {'l', Spelling::DigitForLetter, 0, 0, 0, 0, kDigit, false},
    {'p', Spelling::LetterDigit, 0, 0, 0, 0, 42, false}, {'t', Spelling::LoneT, 5, 0, 0, 0, 0, false},
    {'w', Spelling::Letter, 2, 'u', 0, 0, kSecondWord, true},
};

// The 20 family's words. Compared with the 10 table, 'G', 'H', 'S' and 'h' count 7 instead of 4,
// and 'W' and 'w' set endLine. Also, 'l' is spelled with its letter, 'Y' takes no image address,
// 'U' expects 184 in total and 'C' is absent.
constexpr WordRow kTwentyRows[] = {
    {'A', Spelling::Letter, 0, 0, 0, 0, 4, false},       {'G', Spelling::Letter, 0, 0, 0, 0, 7, false},
    {'H', Spelling::Letter, 0, 0, 0, 0, 7, false},       {'S', Spelling::Letter, 0, 0, 0, 0, 7, false},
    {'h', Spelling::Letter, 0, 0, 0, 0, 7, false},       {'M', Spelling::LetterDigit, 0, 0, 0, 0, 8, false},
    {'O', Spelling::Letter, 0, 0, 0, 0, 2, false},       {'R', Spelling::Letter, 0, 0, 0, 0, 2, false},
    {'P', Spelling::LetterDigit, 0, 0, 0, 0, 4, false},  {'p', Spelling::LetterDigit, 0, 0, 0, 0, 4, false},
    {'Q', Spelling::Letter, 5, 0, 0, 0, 0, false},       {'T', Spelling::Letter, 0, 0, 0, 0, 8, false},
    {'U', Spelling::Letter, 0, 0, 0, 184, kRange7, true}, {'W', Spelling::Letter, 1, 'U', 1, 0, kData32, false},
    {'Y', Spelling::LetterDigit, 0, 0, 0, 0, kIntervals, false},
    {'Z', Spelling::Letter, 1, 'u', 1, 0, kData32, false},
    {'l', Spelling::Letter, 0, 0, 0, 0, kDigit, false}, {'t', Spelling::LoneT, 5, 0, 0, 0, 0, false},
    {'w', Spelling::Letter, 2, 'u', 1, 0, kSecondWord, true},
};

// Linear search returning the first row with that letter, or null. Letters are case-sensitive, so
// 'H' and 'h' are separate rows.
const WordRow* FindRow(const WordRow* rows, std::size_t count, char letter) {
  for (std::size_t i = 0; i < count; ++i) {
    if (rows[i].letter == letter) return &rows[i];
  }
  return nullptr;
}

// The image's memory range and logging intervals size only the progress bar;
// the image offsets differ by family, so the estimate starts from nothing.
std::int32_t ExtraOf(std::int32_t extra, char digit, const std::uint8_t* data, std::int32_t length) {
  // With range fixed at 0, kRange4 yields 4 and kRange7 yields 7.
  const std::int32_t range = 0;
  switch (extra) {
    case kRange4: return range / 32 + 4;
    case kRange7: return range / 32 + 7;
    case kData32: return length / 32;
    // For example, 100 data bytes give 100 / 20 + 2 = 7.
    case kData20: return length / 20 + 2;
    // For example, digit '3' gives (3 x 128 + 16) / 32 = 400 / 32 = 12.
    case kDigit: return ((digit - '0') * 128 + 16) / 32;
    // Takes the value bytes::U16 reads at offset 2 only when data holds at least 4 bytes;
    // otherwise the result is 0 / 32 + 2 = 2. A value of 256 gives 256 / 32 + 2 = 10.
    case kSecondWord: return (data && length >= 4 ? bytes::U16(data + 2) : 0) / 32 + 2;
    case kIntervals: return 4;
    default: return extra;
  }
}

// A word: the lead ("." or nothing), the token, the family number, the letter.
std::string Spell(const char* lead, const char* token, const char* number, const WordRow& row, char letter,
                  char digit) {
  // LoneT ignores lead, token and number and returns just "t". For example, under LetterDigit the
  // lead ".", token "GSM", number "10", letter 'M' and digit '2' spell ".GSM10M2".
  switch (row.spelling) {
    case Spelling::LoneT: return "t";
    case Spelling::DigitForLetter: return text::Format("%s%s%s%c", lead, token, number, digit);
    case Spelling::LetterDigit: return text::Format("%s%s%s%c%c", lead, token, number, letter, digit);
    case Spelling::Letter: break;
  }
  return text::Format("%s%s%s%c", lead, token, number, letter);
}

// Connection modes in which type codes 7 to 9 and 49 of the 10 family, and the words of the 50
// family, expect a hex acknowledgement.
bool ModeWithHexAck(int mode) { return mode == 0 || mode == 8 || mode == 17; }

// Where the memory range being read starts, which seeds the address check of
// the first received line: the word families keep it as 16 bits at 64, the
// twenty family as 32 bits at 154, of which the line carries the low 16.
constexpr std::size_t kWordStartAddress = 64;
constexpr std::size_t kTwentyStartAddress = 154;

// A null image gives 0. The wide read takes 32 bits and keeps only the low 16.
std::uint16_t ImageStart(const ParameterImage* image, std::size_t offset, bool wide) {
  if (!image) return 0;
  return static_cast<std::uint16_t>(wide ? bytes::U32(image->blockArea + offset)
                                         : bytes::U16(image->blockArea + offset));
}

// The 'W' word of the 40 and 50 families, whatever the protocol token.
constexpr const char kBlockUploadWord[] = ".BSC10W";

}  // namespace

// Parameters of one word transaction. Unless a sender changes them, both acknowledgements are on,
// the step time-out is 5 seconds and the pre-delay is 1500 ms. The row constructor keeps those
// acknowledgement and delay defaults.
struct CLoggerProtocol::WordCommand {
  std::uint8_t type = 0;
  std::uint8_t waitChar = 0;
  std::uint8_t endLine = 0;
  std::int32_t expectedTotal = 0;
  std::int32_t extra = 0;
  std::int32_t hexAck = 1;
  std::int32_t blockAck = 1;
  std::int32_t firstAddress = 0;
  std::int32_t timeout = 5;
  std::int32_t preDelay = 1500;
  const std::uint8_t* data = nullptr;
  std::int32_t length = 0;

  WordCommand() = default;
  // Used by the 40 and 50 families. It gives type 0, no wait character and no extra progress until
  // the caller or TakeSharedShortWord sets them.
  WordCommand(const std::uint8_t* bytes, std::int32_t size, std::int32_t seconds, std::int32_t delayMs)
      : timeout(seconds), preDelay(delayMs), data(bytes), length(size) {}
  // The shape its row of a word table gives.
  WordCommand(const WordRow& row, char digit, const std::uint8_t* bytes, std::int32_t size,
              std::int32_t seconds)
      : type(row.type),
        waitChar(row.waitChar),
        endLine(row.endLine),
        expectedTotal(row.expectedTotal),
        extra(ExtraOf(row.extra, digit, bytes, size)),
        timeout(seconds),
        data(bytes),
        length(size) {}

  // The 'H', 'h', 'L' and 'W' words, alike in the 40 and 50 families.
  bool TakeSharedShortWord(char letter) {
    // For other letters it returns false and leaves every field unchanged, and the callers then
    // send nothing. 'L' keeps extra at 0.
    switch (letter) {
      case 'H':
      case 'h':
        type = 0;
        extra = 4;
        return true;
      case 'L':
        type = 5;
        return true;
      case 'W':
        type = 4;
        waitChar = 'U';
        // Progress comes from the data length, so 60 bytes give 60 / 20 + 2 = 5; the digit is not
        // used.
        extra = ExtraOf(kData20, 0, data, length);
        return true;
      default:
        return false;
    }
  }
};

void CLoggerProtocol::StartWord(const std::string& word, const WordCommand& c) {
  // A copy, because the transaction below points at these bytes and word may be a temporary.
  commandBytes_.assign(word.begin(), word.end());
  // Resets the spec so that fields set by an earlier frame or word do not carry over. startAddress
  // stays 0, and the image address goes on the transaction as firstAddress.
  commandSpec_ = CommsStepSpec{};
  commandSpec_.transactionType = c.type;
  commandSpec_.waitCharacter = c.waitChar;
  commandSpec_.data = c.data;
  commandSpec_.dataLength = c.length;
  commandSpec_.endLine = c.endLine;
  commandSpec_.expectedTotal = c.expectedTotal;
  commandSpec_.startAddress = 0;
  CommsTransaction t;
  t.data = commandBytes_.data();
  t.length = static_cast<std::int32_t>(commandBytes_.size());
  t.hexAckMode = c.hexAck;
  t.blockAckMode = c.blockAck;
  t.stepSpec = &commandSpec_;
  t.firstAddress = c.firstAddress;
  t.stepTimeoutSeconds = c.timeout;
  // Word length plus extra, less one. For example, ".GSM10G" is 7 characters with extra 4, giving
  // 7 + 4 - 1 = 10 segments.
  t.progressSegments = static_cast<std::int32_t>(word.size()) + c.extra - 1;
  // Every word uses the same gaps and change-over count; only the pre-delay varies by sender.
  t.byteGapMs = 250;
  t.preDelayMs = c.preDelay;
  t.gapChangeAfter = 1000;
  t.laterGapMs = 1500;
  StartTransaction(t);
}

void CLoggerProtocol::SendCommand10(char letter, char digit, const std::uint8_t* data, std::int32_t length,
                                    int typeCode, const ParameterImage* image) {
  // A letter missing from the table starts nothing.
  const WordRow* row = FindRow(kTenRows, std::size(kTenRows), letter);
  if (!row) return;
  WordCommand c(*row, digit, data, length, commandTimeout_);
  // One flag drives both acknowledgements, and each later test can only clear it. Types 144 to 146
  // and the word 't' never acknowledge; types 7 to 9 and 49 acknowledge only in modes 0, 8 and 17.
  int ack = 1;
  if (typeCode >= 144 && typeCode <= 146) ack = 0;
  if (((typeCode >= 7 && typeCode <= 9) || typeCode == 49) && !ModeWithHexAck(connectionMode_)) ack = 0;
  if (letter == 't') ack = 0;
  c.hexAck = ack;
  c.blockAck = ack;
  // These type codes get the first address lowered by 2 before it is cut to 16 bits.
  const bool less2 = typeCode == 1 || typeCode == 2 || typeCode == 48 || typeCode == 51 || typeCode == 52 ||
                     (typeCode >= 144 && typeCode <= 146);
  // The first address goes out as 16 bits, so 0 less 2 is 0xFFFE.
  const std::uint16_t first = row->firstFromImage ? ImageStart(image, kWordStartAddress, false) : 0;
  c.firstAddress = static_cast<std::uint16_t>(less2 ? first - 2 : first);
  // Every word of the letter 'G' carries "GSM" in place of the token.
  StartWord(Spell(".", letter == 'G' ? "GSM" : GetProtocolToken(), "10", *row, letter, digit), c);
}

void CLoggerProtocol::SendCommand20(char letter, char digit, const std::uint8_t* data, std::int32_t length,
                                    const ParameterImage* image) {
  const WordRow* row = FindRow(kTwentyRows, std::size(kTwentyRows), letter);
  if (!row) return;
  WordCommand c(*row, digit, data, length, commandTimeout_);
  // Only rows 'U' and 'w' take the image address. It is read as 32 bits at 154 and cut to 16, with
  // no subtraction and no type-dependent acknowledgement.
  if (row->firstFromImage) c.firstAddress = ImageStart(image, kTwentyStartAddress, true);
  const char* token = letter == 'G' ? "GSM" : GetProtocolToken();
  // There is no leading dot here, so 'G' spells "GSM20G".
  StartWord(Spell("", token, "20", *row, letter, digit), c);
}

void CLoggerProtocol::SendCommand50(char letter, const std::uint8_t* data, std::int32_t length,
                                    const ParameterImage* image, std::int32_t preDelayMs) {
  WordCommand c(data, length, commandTimeout_, preDelayMs);
  // Unlike the 10 family, the hex flag here depends only on the mode, for every letter.
  c.hexAck = ModeWithHexAck(connectionMode_) ? 1 : 0;
  c.blockAck = 0;
  c.firstAddress = ImageStart(image, kWordStartAddress, false);
  // 'U' borrows the 10 family's number and its 74 expected total. Its extra is 4 because the range
  // is taken as 0.
  if (letter == 'U') {
    c.expectedTotal = 74;
    c.extra = ExtraOf(kRange4, 0, data, length);
    StartWord(text::Format(".%s10%c", GetProtocolToken(), letter), c);
  } else if (c.TakeSharedShortWord(letter)) {
    // 'W' sends the fixed word whatever the token is; the other accepted letters are spelled as
    // the 50 family.
    StartWord(
        letter == 'W' ? std::string(kBlockUploadWord) : text::Format(".%s50%c", GetProtocolToken(), letter),
        c);
  }
}

void CLoggerProtocol::SendCommand40(char letter, const std::uint8_t* data, std::int32_t length,
                                    const ParameterImage* image, std::int32_t preDelayMs) {
  WordCommand c(data, length, commandTimeout_, preDelayMs);
  c.hexAck = 0;
  c.blockAck = 0;
  c.firstAddress = ImageStart(image, kWordStartAddress, false);
  // 'c' keeps type 0 and extra 0 and only sets the expected total.
  if (letter == 'c') {
    c.expectedTotal = 224;
  } else if (!c.TakeSharedShortWord(letter)) {
    return;
  }
  StartWord(
      letter == 'W' ? std::string(kBlockUploadWord) : text::Format(".%s40%c", GetProtocolToken(), letter), c);
}

void CLoggerProtocol::SendCommandPlain10(char letter, char digit, const std::uint8_t* data, std::int32_t length,
                                         int channelIndex, const ParameterImage* image) {
  WordCommand c;
  c.data = data;
  c.length = length;
  c.timeout = commandTimeout_;
  // The image's start address less 2; without an image 0.
  c.firstAddress = image ? static_cast<std::uint16_t>(ImageStart(image, kWordStartAddress, false) - 2) : 0;
  const char* token = GetProtocolToken();
  // No leading dot; each case below either extends, replaces or keeps this spelling.
  std::string word = text::Format("%s10%c", token, letter);
  switch (letter) {
    case 'H': case 'S': case 'h': c.type = 0; c.extra = 4; break;
    case 'Q': c.type = 5; break;
    case 'U':
      c.type = 0;
      c.expectedTotal = 74;
      c.extra = ExtraOf(kRange4, 0, data, length);
      // The number becomes 1 followed by channelIndex + 1, so index 0 spells the token then "11U";
      // an index of 9 gives "110U".
      word = text::Format("%s1%d%c", token, channelIndex + 1, letter);
      break;
    case 'W':
      c.type = 1;
      c.waitChar = 'U';
      // Uses the upload time-out in place of the command time-out.
      c.timeout = uploadTimeout_;
      c.extra = ExtraOf(kData32, 0, data, length);
      break;
    // 'Y' counts a fixed 4, like the table's kIntervals, and appends the digit.
    case 'Y': c.type = 0; c.extra = 4; word += digit; break;
    case 'l': c.type = 0; c.extra = ExtraOf(kDigit, digit, data, length); word += digit; break;
    // The whole word is the single character 't', dropping the token and the number.
    case 't': c.type = 5; word.assign(1, 't'); break;
    case 'w':
      c.type = 2;
      c.waitChar = 'u';
      c.extra = ExtraOf(kSecondWord, 0, data, length);
      break;
    // Letters such as 'A', 'G' or 'M' start nothing here.
    default:
      return;
  }
  StartWord(word, c);
}

// --- command frames -----------------------------------------------------------------------------

namespace {

// Appends the 4 bytes of v lowest first, so 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& body, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Three lead bytes, then two 32-bit arguments: the body of every 'w' frame.
void PutWords(std::vector<std::uint8_t>& body, std::initializer_list<std::uint8_t> lead, std::uint32_t first,
              std::uint32_t second) {
  body.insert(body.end(), lead);
  PutU32(body, first);
  PutU32(body, second);
}

}  // namespace

// Builds the body of one frame from a lead byte, the letter and what the family and letter need,
// wraps it with BuildCommandFrame and starts the transaction. Type, wait character, extra progress
// and time-out default to 12, none, 0 and the command time-out unless a case changes them.
void CLoggerProtocol::StartFrame(FrameFamily family, char letter, const std::uint8_t* data, std::int32_t length,
                                 std::uint8_t byteArg, std::uint32_t arg1, std::uint32_t arg2, std::int32_t gapMs,
                                 int ackFlag) {
  const auto L = static_cast<std::uint8_t>(letter);
  const bool main = family == FrameFamily::Main;
  const bool flagged = family == FrameFamily::B || family == FrameFamily::C || family == FrameFamily::F81;
  // The lead byte is 0x02, except that it is 0x00 when family B, C or 81 is sent with ackFlag 0.
  std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(flagged && !ackFlag ? 0x00 : 0x02), L};
  std::uint8_t type = 12;
  std::uint8_t wait = 0;
  std::int32_t extra = 0;
  std::int32_t timeout = commandTimeout_;
  bool known = true;
  switch (family) {
    case FrameFamily::Main:
      // Main frames wait 2 seconds longer than the command time-out, which is 7 with the default
      // of 5.
      timeout = commandTimeout_ + 2;
      switch (letter) {
        case 'A': case 'O': case 'R': extra = 1; break;
        case 'C': case 'I': case 'T': case 'd': extra = 2; break;
        case 'G': extra = 3; break;
        case 'e': case 'f': extra = 5; break;
        case 'H': body.push_back(byteArg); extra = 5; break;
        case 'Q': body.push_back(byteArg); type = 5; break;
        case 'M':
          body.push_back('E');
          // After 'E' come the low three bytes of arg1, lowest first; the top byte is dropped.
          for (int i = 0; i < 3; ++i) body.push_back(static_cast<std::uint8_t>(arg1 >> (8 * i)));
          extra = 2;
          break;
        // Sends the first data byte, or 0 when there is no data.
        case 'P': body.push_back(data && length > 0 ? data[0] : 0); extra = 21; break;
        case 'U': body.insert(body.end(), {byteArg, 0, 0}); extra = 5; break;
        // For example, 200 data bytes give 200 / 20 + 2 = 12.
        case 'W': body.push_back(byteArg); type = 16; wait = 'W'; extra = length / 20 + 2; break;
        case 'w':
          PutWords(body, {byteArg, 0, 0}, arg1, arg2);
          // Progress grows with arg2, so 4096 gives 4096 / 128 = 32.
          extra = static_cast<std::int32_t>(arg2 / 128);
          break;
        default: known = false; break;
      }
      break;
    case FrameFamily::F71:
      switch (letter) {
        case 'C': break;
        case 'H': body.push_back(0); break;
        case 'Q': body.push_back(0); type = 5; break;
        case 'U': body.insert(body.end(), {0, 0, 0}); extra = 3; break;
        case 'W': body.push_back(0); type = 16; wait = 'W'; extra = length / 20 + 2; break;
        default: known = false; break;
      }
      break;
    case FrameFamily::B:
      switch (letter) {
        case 'G': break;
        case 'H': case 'h': body.push_back(0); break;
        case 'Q': body.push_back(byteArg); type = 5; break;
        // Only the low byte of arg1 is sent, followed by 0x01.
        case 'U': body.insert(body.end(), {byteArg, static_cast<std::uint8_t>(arg1), 0x01}); timeout = 10; break;
        case 'W': body.push_back(byteArg); type = 14; wait = 'W'; timeout = 10; break;
        case 'w':
          PutWords(body, {byteArg, 0, 0}, arg1, arg2);
          timeout = 10;
          break;
        default: known = false; break;
      }
      break;
    case FrameFamily::C:
      switch (letter) {
        case 'H': body.push_back(0); break;
        case 'Q': body.push_back(byteArg); type = 5; break;
        case 'U': body.insert(body.end(), {byteArg, 0x00, 0x01}); timeout = 8; break;
        case 'W': body.push_back(byteArg); type = 14; wait = 'W'; break;
        case 'w':
          PutWords(body, {byteArg, 0x00, 0x01}, arg1, arg2);
          timeout = 8;
          break;
        default: known = false; break;
      }
      break;
    case FrameFamily::F81:
      switch (letter) {
        case 'H': case 'h': body.push_back(0); break;
        case 'Q': body.push_back(byteArg); type = 5; break;
        case 'W': body.push_back(byteArg); type = 14; wait = 'W'; timeout = 10; break;
        case 'w':
          PutWords(body, {byteArg, 0, 0}, arg1, arg2);
          timeout = 10;
          break;
        default: known = false; break;
      }
      break;
    case FrameFamily::D:
      // Every family D letter uses the long time-out.
      timeout = longTimeout_;
      switch (letter) {
        case 'G': break;
        case 'H': body.push_back(0); break;
        case 'Q': body.push_back(0); type = 5; break;
        case 'U': body.insert(body.end(), {0, 0, 0}); break;
        case 'W': body.push_back(0); type = 14; wait = 'W'; break;
        case 'w':
          PutWords(body, {0, 0, 0}, arg1, arg2);
          break;
        default: known = false; break;
      }
      break;
  }
  // An unknown letter sends nothing and leaves the buffers of the previous command untouched.
  if (!known) return;

  commandBytes_ = BuildCommandFrame(body);
  // Unlike words, frames leave endLine, expectedTotal and startAddress as a default-constructed
  // spec has them, and they send first address 0.
  commandSpec_ = CommsStepSpec{};
  commandSpec_.transactionType = type;
  commandSpec_.waitCharacter = wait;
  commandSpec_.data = data;
  commandSpec_.dataLength = length;
  CommsTransaction t;
  t.data = commandBytes_.data();
  t.length = static_cast<std::int32_t>(commandBytes_.size());
  // Only families B, C and 81 pass ackFlag through; Main, 71 and D always expect both
  // acknowledgements.
  t.hexAckMode = flagged ? ackFlag : 1;
  t.blockAckMode = flagged ? ackFlag : 1;
  t.stepSpec = &commandSpec_;
  t.firstAddress = 0;
  t.stepTimeoutSeconds = timeout;
  // Counts the bytes BuildCommandFrame returned, not the body.
  t.progressSegments = static_cast<std::int32_t>(commandBytes_.size()) + extra - 1;
  // Only Main and 71 honour the caller's gap; the other families use 50 ms.
  t.byteGapMs = (main || family == FrameFamily::F71) ? gapMs : 50;
  t.preDelayMs = 1500;
  t.gapChangeAfter = family == FrameFamily::F71 ? 1000 : 5000;
  t.laterGapMs = 1500;
  // In connection mode 1, Main frames other than 'W' replace all four timings with smaller values.
  if (main && connectionMode_ == 1 && letter != 'W') {
    t.byteGapMs = 50;
    t.preDelayMs = 50;
    t.gapChangeAfter = 4;
    t.laterGapMs = 25;
  }
  StartTransaction(t);
}

void CLoggerProtocol::SendBinaryCommand(char letter, const std::uint8_t* data, std::int32_t length,
                                        std::uint8_t byteArg, std::uint32_t arg1, std::uint32_t arg2,
                                        const ParameterImage* /*image*/, std::int32_t byteGapMs) {
  // Main frames always pass ackFlag 1, and the image is not used.
  StartFrame(FrameFamily::Main, letter, data, length, byteArg, arg1, arg2, byteGapMs, 1);
}

void CLoggerProtocol::SendBinaryData(char letter, const std::uint8_t* data, std::int32_t length,
                                     std::uint32_t arg1, std::uint32_t arg2, const ParameterImage* image) {
  // Uses byteArg 0 and a 120 ms byte gap.
  SendBinaryCommand(letter, data, length, 0, arg1, arg2, image, 120);
}

void CLoggerProtocol::SendCommandM(std::uint16_t value) {
  // The shift keeps all 16 bits of value inside the three bytes that the 'M' frame sends.
  SendBinaryCommand('M', nullptr, 0, 0, static_cast<std::uint32_t>(value) * 256u, 0, nullptr, 50);
}

void CLoggerProtocol::SendBinaryCommand71(char letter, const std::uint8_t* data, std::int32_t length,
                                          std::uint8_t byteArg, std::uint32_t arg1,
                                          const ParameterImage* /*image*/, std::int32_t gapMs) {
  // The 71 family takes no second argument, so arg2 is 0.
  StartFrame(FrameFamily::F71, letter, data, length, byteArg, arg1, 0, gapMs, 1);
}

void CLoggerProtocol::SendBinaryCommandB(char letter, const std::uint8_t* data, std::int32_t length,
                                         std::uint8_t byteArg, std::uint32_t arg1, std::uint32_t arg2,
                                         const ParameterImage* /*image*/, int ackFlag) {
  StartFrame(FrameFamily::B, letter, data, length, byteArg, arg1, arg2, 50, ackFlag);
}

void CLoggerProtocol::SendBinaryCommandC(char letter, const std::uint8_t* data, std::int32_t length,
                                         std::uint8_t byteArg, std::uint32_t arg1, std::uint32_t arg2,
                                         const ParameterImage* /*image*/, int ackFlag) {
  StartFrame(FrameFamily::C, letter, data, length, byteArg, arg1, arg2, 50, ackFlag);
}

void CLoggerProtocol::SendBinaryCommand81(char letter, const std::uint8_t* data, std::int32_t length,
                                          std::uint8_t byteArg, std::uint32_t arg1, std::uint32_t arg2,
                                          const ParameterImage* /*image*/, int ackFlag) {
  StartFrame(FrameFamily::F81, letter, data, length, byteArg, arg1, arg2, 50, ackFlag);
}

void CLoggerProtocol::SendBinaryCommandD(char letter, const std::uint8_t* data, std::int32_t length,
                                         std::uint8_t byteArg, std::uint32_t arg1, std::uint32_t arg2,
                                         const ParameterImage* /*image*/, int /*ackFlag*/) {
  // Passes ackFlag 1 whatever the caller gave.
  StartFrame(FrameFamily::D, letter, data, length, byteArg, arg1, arg2, 50, 1);
}
