/*
 * Plays a strict scripted exchange for the fake serial port. Steps come from the builder methods
 * or from an exchange file, and Play runs each Send, Wait and Line step up to the next Expect.
 * OnBytes then checks each written byte against that Expect, where -1 matches any byte, and when
 * the Expect is complete it starts Play again with the delay reset. The first mismatch is kept in
 * problem_, which stops all further play; Done and Problem report the outcome.
 */
#include "platform/serial/scripted_peer.h"

#include <fstream>
#include <sstream>

#include "platform/text.h"

namespace platform::serial {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the bytes of a step: hex pairs, quoted texts and (when allowed) ??.
bool ParseBytes(std::string_view s, bool wildcards, std::vector<int>& out, std::string& error) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '"') {
      // Quoted text: each character is one byte until the closing quote, and a backslash starts
      // one of the escapes below.
      ++i;
      bool closed = false;
      while (i < s.size()) {
        char ch = s[i++];
        if (ch == '"') {
          closed = true;
          break;
        }
        if (ch != '\\') {
          out.push_back(static_cast<std::uint8_t>(ch));
          continue;
        }
        // A backslash as the last character leaves closed false, so it is reported as unterminated
        // text.
        if (i >= s.size()) break;
        const char e = s[i++];
        switch (e) {
          case 'r': out.push_back('\r'); break;
          case 'n': out.push_back('\n'); break;
          case 't': out.push_back('\t'); break;
          case '0': out.push_back(0); break;
          case '\\': out.push_back('\\'); break;
          case '"': out.push_back('"'); break;
          case 'x': {
            const int hi = i < s.size() ? HexDigit(s[i]) : -1;
            const int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
            if (hi < 0 || lo < 0) {
              error = "\\x needs two hex digits";
              return false;
            }
            out.push_back(hi * 16 + lo);
            i += 2;
            break;
          }
          default:
            error = text::Format("unknown escape \\%c", e);
            return false;
        }
      }
      if (!closed) {
        error = "unterminated text";
        return false;
      }
    } else if (c == '?' && i + 1 < s.size() && s[i + 1] == '?') {
      if (!wildcards) {
        error = "?? is only allowed in expect";
        return false;
      }
      // -1 can never equal a written byte, which is 0 to 255, so OnBytes treats it as matching
      // anything.
      out.push_back(-1);
      i += 2;
    } else {
      // Bare hex pairs need no spaces: 0D0A gives 13 then 10. A lone digit or a non-hex character
      // fails, and the message quotes up to eight characters from that point.
      const int hi = HexDigit(c);
      const int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
      if (hi < 0 || lo < 0) {
        error = text::Format("bad byte at \"%s\"", std::string(s.substr(i, 8)).c_str());
        return false;
      }
      out.push_back(hi * 16 + lo);
      i += 2;
    }
  }
  return true;
}

// The line without its comment ('#' outside quotes).
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A backslash inside quotes skips the next character, so an escaped quote does not end the
    // text and a quoted # stays part of it.
    if (line[i] == '\\' && quoted) {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == '#' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

std::vector<int> BytesOf(std::span<const std::uint8_t> bytes) {
  return std::vector<int>(bytes.begin(), bytes.end());
}

std::span<const std::uint8_t> SpanOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string Show(int value) {
  if (value < 0) return "??";
  if (value >= 0x20 && value < 0x7F) return text::Format("%02X '%c'", value, value);
  return text::Format("%02X", value);
}

}  // namespace

ScriptedPeer& ScriptedPeer::Expect(std::string_view bytes) { return Expect(SpanOf(bytes)); }

ScriptedPeer& ScriptedPeer::Expect(std::span<const std::uint8_t> bytes) {
  Step s;
  s.kind = Step::Kind::Expect;
  s.bytes = BytesOf(bytes);
  steps_.push_back(std::move(s));
  return *this;
}

ScriptedPeer& ScriptedPeer::Send(std::string_view bytes) { return Send(SpanOf(bytes)); }

ScriptedPeer& ScriptedPeer::Send(std::span<const std::uint8_t> bytes) {
  Step s;
  s.kind = Step::Kind::Send;
  s.bytes = BytesOf(bytes);
  steps_.push_back(std::move(s));
  return *this;
}

ScriptedPeer& ScriptedPeer::Wait(std::int64_t ms) {
  Step s;
  s.kind = Step::Kind::Wait;
  s.ms = ms;
  steps_.push_back(std::move(s));
  return *this;
}

ScriptedPeer& ScriptedPeer::Reply(std::string_view bytes, std::int64_t delayMs) {
  return Reply(SpanOf(bytes), delayMs);
}

ScriptedPeer& ScriptedPeer::Reply(std::span<const std::uint8_t> bytes, std::int64_t delayMs) {
  if (delayMs > 0) Wait(delayMs);
  return Send(bytes);
}

ScriptedPeer& ScriptedPeer::ExpectLine(std::uint32_t baudRate, std::optional<int> framing) {
  Step s;
  s.kind = Step::Kind::Line;
  s.line.baudRate = baudRate;
  // Without a framing code any framing matches; with one, LineMatches compares data bits and
  // parity.
  s.anyFraming = !framing.has_value();
  s.line.framing = framing.value_or(0);
  steps_.push_back(std::move(s));
  return *this;
}

bool ScriptedPeer::Parse(std::string_view script, std::string& error) {
  // Steps go into a local vector and replace steps_ only when every line has parsed, so a failing
  // script leaves the previous one in place.
  std::vector<Step> steps;
  int lineNo = 0;
  for (const std::string& raw : text::Split(script, '\n')) {
    ++lineNo;
    const std::string line = text::Trim(StripComment(raw));
    if (line.empty()) continue;
    const std::size_t space = line.find_first_of(" \t");
    const std::string word = text::ToLower(line.substr(0, space));
    const std::string rest = space == std::string::npos ? "" : text::Trim(line.substr(space));
    Step s;
    s.sourceLine = lineNo;
    std::string why;
    bool ok = true;
    if (word == "expect" || word == "send") {
      s.kind = word == "expect" ? Step::Kind::Expect : Step::Kind::Send;
      ok = ParseBytes(rest, s.kind == Step::Kind::Expect, s.bytes, why);
      if (ok && s.bytes.empty()) {
        ok = false;
        why = "no bytes";
      }
    } else if (word == "wait") {
      long long ms = 0;
      ok = text::ParseInt(rest, ms) && ms >= 0 && ms <= 3600000;
      s.kind = Step::Kind::Wait;
      s.ms = ms;
      if (!ok) why = "wait needs milliseconds (0 to 3600000)";
    } else if (word == "line") {
      s.kind = Step::Kind::Line;
      const std::vector<std::string> parts = text::Split(rest, ' ');
      std::vector<long long> values;
      for (const std::string& p : parts) {
        long long v = 0;
        if (text::Trim(p).empty()) continue;
        if (!text::ParseInt(p, v) || v < 0 || v > 100000000) {
          ok = false;
          break;
        }
        values.push_back(v);
      }
      if (values.empty() || values.size() > 2 || values[0] == 0) ok = false;
      if (ok) {
        s.line.baudRate = static_cast<std::uint32_t>(values[0]);
        s.anyFraming = values.size() < 2;
        if (!s.anyFraming) s.line.framing = static_cast<int>(values[1]);
      } else {
        why = "line needs a rate and may have a framing code";
      }
    } else {
      ok = false;
      why = "unknown step \"" + word + "\"";
    }
    if (!ok) {
      error = text::Format("line %d: %s", lineNo, why.c_str());
      return false;
    }
    steps.push_back(std::move(s));
  }
  steps_ = std::move(steps);
  next_ = 0;
  matched_ = 0;
  started_ = false;
  problem_.clear();
  return true;
}

bool ScriptedPeer::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  if (!Parse(all.str(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::string ScriptedPeer::Where(const Step& step) const {
  // Steps from a file name their script line; steps built in code, with sourceLine 0, name their
  // 1-based place in steps_.
  if (step.sourceLine > 0) return text::Format("script line %d", step.sourceLine);
  return text::Format("step %d", static_cast<int>(&step - steps_.data()) + 1);
}

void ScriptedPeer::Fail(std::string problem) {
  // Only the first problem is kept, and once problem_ is set, Play and OnBytes stop.
  if (problem_.empty()) problem_ = std::move(problem);
}

bool ScriptedPeer::LineMatches(const Step& want) const {
  if (!line_) return false;
  if (line_->baudRate != want.line.baudRate) return false;
  // A negative framing is a line whose framing cannot be seen (a
  // pseudo-terminal always reports 8 bits without parity).
  if (want.anyFraming || line_->framing < 0) return true;
  // Codes that FramingOf does not list all read as 8 data bits without parity, so codes 0 and 6
  // match each other; only data bits and parity are compared.
  const Framing have = FramingOf(line_->framing);
  const Framing asked = FramingOf(want.line.framing);
  return have.dataBits == asked.dataBits && have.parity == asked.parity;
}

void ScriptedPeer::Play(PeerOutput& out) {
  started_ = true;
  // Sends go out at the sum of the Waits since the last completed expect: for example, wait 100,
  // wait 50, send gives a delay of 150 ms.
  while (next_ < steps_.size() && problem_.empty()) {
    const Step& step = steps_[next_];
    switch (step.kind) {
      case Step::Kind::Expect:
        // The Expect is not consumed here: next_ stays on it, and OnBytes counts its bytes from
        // zero.
        matched_ = 0;
        return;
      case Step::Kind::Send: {
        std::vector<std::uint8_t> bytes(step.bytes.begin(), step.bytes.end());
        out.Send(bytes, delayMs_);
        break;
      }
      case Step::Kind::Wait:
        delayMs_ += step.ms;
        break;
      case Step::Kind::Line:
        wantLine_ = step;
        break;
    }
    ++next_;
  }
}

void ScriptedPeer::OnConnect(PeerOutput& out) {
  // Only the first connect plays, so a reconnect does not send the opening bytes again.
  if (started_) return;
  delayMs_ = 0;
  Play(out);
}

void ScriptedPeer::OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) {
  // Bytes written before any connect still play the opening steps first, so a script that begins
  // with send works either way.
  if (!started_) {
    delayMs_ = 0;
    Play(out);
  }
  for (std::uint8_t b : written) {
    if (!problem_.empty()) return;
    if (next_ >= steps_.size()) {
      Fail(text::Format("byte %s after the end of the script", Show(b).c_str()));
      return;
    }
    const Step& step = steps_[next_];
    // A pending line step is checked at the first byte of an expect, against the settings that
    // OnLine last recorded.
    if (matched_ == 0 && wantLine_) {
      if (!LineMatches(*wantLine_)) {
        Fail(text::Format("%s: the line runs at %u framing %d, not %u",
                          Where(*wantLine_).c_str(), line_ ? line_->baudRate : 0,
                          line_ ? line_->framing : 0, wantLine_->line.baudRate));
        return;
      }
      wantLine_.reset();
    }
    // next_ is on an Expect here, because Play stops only at one or at the end. For example, with
    // expect "AT" 0D, writing AX fails at byte 2: it should be 54 'T' but got 58 'X'.
    const int want = step.bytes[matched_];
    if (want >= 0 && want != b) {
      Fail(text::Format("%s: byte %d of the expected bytes should be %s, got %s",
                        Where(step).c_str(), static_cast<int>(matched_) + 1, Show(want).c_str(),
                        Show(b).c_str()));
      return;
    }
    // A completed expect advances past itself, and the following steps are played with their delay
    // counted from now.
    if (++matched_ == step.bytes.size()) {
      ++next_;
      delayMs_ = 0;
      Play(out);
    }
  }
}

// Only records the settings; they are checked later, by the next expected byte or by Done.
void ScriptedPeer::OnLine(const LineSettings& line, PeerOutput& /*out*/) { line_ = line; }

bool ScriptedPeer::Done() const {
  if (!problem_.empty() || next_ < steps_.size()) return false;
  return !wantLine_ || LineMatches(*wantLine_);
}

std::string ScriptedPeer::Problem() const {
  if (!problem_.empty()) return problem_;
  // A line step left at the end has no byte to trigger its check, so its failure is reported here.
  if (next_ >= steps_.size() && wantLine_ && !LineMatches(*wantLine_)) {
    return Where(*wantLine_) + ": the line never ran at the rate asked";
  }
  return {};
}

}  // namespace platform::serial
