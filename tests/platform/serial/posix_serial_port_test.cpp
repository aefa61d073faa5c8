/*
 * Tests the POSIX serial port on a pseudo-terminal pair. The port opens the slave side by path,
 * while the test plays the device on the master and reads termios2 settings through the master to
 * check what ApplyLine set. Cases cover COM-name mapping through an environment variable, rate
 * codes including a nonstandard rate, raw-mode flags, byte transparency both ways, draining on
 * close, empty and pending reads, purge, exclusive open, and the mapping of open errors to result
 * codes. A port that was never opened refuses every operation.
 */
#include "platform/serial/posix_serial_port.h"

// The kernel's termios2 view, read independently of the port's own code.
#include <asm/termbits.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform::serial {
namespace {

// A pseudo-terminal pair: the port opens the slave, the test plays the
// device on the master.
class PtyPair {
 public:
  // Any failing step leaves a descriptor at -1, so Ok is false and SetUp stops the test before it
  // uses the pair.
  PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    char name[128] = {};
    // ptsname_r gives the slave path that the port under test opens.
    if (ptsname_r(master_, name, sizeof name) != 0) return;
    path_ = name;
    // Held open so the master never sees a hang-up between port opens.
    slave_ = open(name, O_RDWR | O_NOCTTY);
  }
  ~PtyPair() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool Ok() const { return master_ >= 0 && slave_ >= 0; }
  const std::string& Path() const { return path_; }
  int Master() const { return master_; }

  // A failed ASSERT in this void helper ends only the helper. The test records the failure and
  // goes on.
  void Send(const std::string& s) const {
    ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  // Collects what the port wrote until want bytes came (or 5 s of quiet).
  std::string Receive(std::size_t want) const {
    std::string got;
    while (got.size() < want) {
      pollfd p{master_, POLLIN, 0};
      // Five seconds without data ends the collection and returns what came so far, so a short
      // transfer fails the comparison instead of hanging.
      if (poll(&p, 1, 5000) <= 0) break;
      char buf[256];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  // Read through the master, these are the settings the port left on the slave, seen without any
  // of the port's own code.
  termios2 Settings() const {
    termios2 t{};
    EXPECT_EQ(ioctl(master_, TCGETS2, &t), 0);
    return t;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

class ScopedEnv {
 public:
  // An existing value is overwritten. The destructor removes the variable rather than restoring an
  // earlier value, and name_ must outlive the object; every caller passes a literal.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { unsetenv(name_); }

 private:
  const char* name_;
};

std::string ReadAll(SerialPort& port, std::size_t want) {
  std::string got;
  // Each read returns within about 10 ms; allow a generous number of them.
  for (int i = 0; i < 500 && got.size() < want; ++i) {
    std::uint8_t buf[64];
    const std::size_t n = port.Read(buf, sizeof buf);
    got.append(reinterpret_cast<const char*>(buf), n);
  }
  return got;
}

std::size_t WriteText(SerialPort& port, const std::string& s) {
  return port.Write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

class PosixSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty_.Ok()); }
  PtyPair pty_;
};

TEST_F(PosixSerialPortTest, Open_Com3MappedToThePty_OpensIt) {
  // The variable points COM3 at the slave path, so Open takes the mapped device.
  ScopedEnv env("BRELVINOR_COM3", pty_.Path());
  PosixSerialPort port;
  EXPECT_EQ(port.Open("COM3"), kOpened);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.Device(), pty_.Path());
  EXPECT_EQ(port.Close(), 0);
  EXPECT_FALSE(port.IsOpen());
  // Closing an already closed port still returns 0.
  EXPECT_EQ(port.Close(), 0);
}

TEST_F(PosixSerialPortTest, ApplyLine_OtherSideReadsRateFramingAndRawMode) {
  struct Case {
    std::uint32_t rate;
    int framing;
    bool odd;
  };
  const Case cases[] = {
      {9600, 0, false},  {19200, 1, false},  {1200, 2, false},   {4800, 3, true},
      {2400, 4, false},  {38400, 5, true},   {115200, 6, false}, {256000, 0, false},
  };
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty_.Path()), kOpened);
  for (const Case& c : cases) {
    ASSERT_TRUE(port.ApplyLine({c.rate, c.framing, true, true})) << c.rate;
    const termios2 t = pty_.Settings();
    // The CBAUD bits hold the rate code, where BOTHER means the rate is given in c_ospeed.
    const unsigned code = t.c_cflag & CBAUD;
    // 256000 has no standard code, so it must appear as BOTHER with the exact rate. Standard rates
    // keep a code of their own, and c_ospeed still reports them.
    if (c.rate == 256000) {
      EXPECT_EQ(code, static_cast<unsigned>(BOTHER));
      EXPECT_EQ(t.c_ospeed, 256000u);
    } else {
      EXPECT_NE(code, static_cast<unsigned>(BOTHER)) << c.rate;
      EXPECT_EQ(t.c_ospeed, c.rate);
    }
    // A pseudo-terminal forces 8 data bits without parity whatever it is
    // given; the odd-parity flag and the rest it keeps.
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd) << c.framing;
    // One stop bit, no hardware flow control, receiver on and modem status lines ignored.
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    // No canonical input, echo or signal keys, and no software flow control, CR/LF translation or
    // eighth-bit stripping. Output is unprocessed, and VMIN 0 lets a read return without a byte
    // count.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
  }
}

TEST_F(PosixSerialPortTest, Dtr_OnAPtyWithoutModemLines_IsAccepted) {
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty_.Path()), kOpened);
  // Setting DTR succeeds even though a pty has no modem lines.
  ASSERT_TRUE(port.ApplyLine({9600, 0, false, true}));
  EXPECT_TRUE(port.SetDtr(true));
}

TEST_F(PosixSerialPortTest, ApplyLine_RateZero_IsRefused) {
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty_.Path()), kOpened);
  ASSERT_TRUE(port.ApplyLine({4800, 0, true, true}));
  EXPECT_FALSE(port.ApplyLine({0, 0, true, true}));
  // The refused call leaves the 4800 set by the previous call in place.
  EXPECT_EQ(pty_.Settings().c_ospeed, 4800u);
}

TEST_F(PosixSerialPortTest, Bytes_GoBothWaysUnchanged) {
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty_.Path()), kOpened);
  ASSERT_TRUE(port.ApplyLine({9600, 0, true, true}));
  // CR, LF, NUL and 0xFF must pass as they are: the line is raw.
  const std::string out("ATZ\r\n\x00\xff\x11\x13", 9);
  EXPECT_EQ(WriteText(port, out), out.size());
  EXPECT_EQ(pty_.Receive(out.size()), out);
  const std::string in("OK\r\n\x00\x03\x1b\x7f", 8);
  pty_.Send(in);
  EXPECT_EQ(ReadAll(port, in.size()), in);
}

TEST_F(PosixSerialPortTest, Close_RightAfterAWrite_LosesNothing) {
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty_.Path()), kOpened);
  ASSERT_TRUE(port.ApplyLine({9600, 0, true, true}));
  const std::string out(3000, 'q');
  EXPECT_EQ(WriteText(port, out), out.size());
  EXPECT_EQ(port.Close(), 0);
  // All 3000 bytes must reach the master, even though Close follows the write at once.
  EXPECT_EQ(pty_.Receive(out.size()), out);
}

TEST_F(PosixSerialPortTest, Read_NothingArrived_ReturnsZero) {
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty_.Path()), kOpened);
  ASSERT_TRUE(port.ApplyLine({9600, 0, true, true}));
  std::uint8_t buf[16];
  // An empty line gives 0 and is not counted as a port failure.
  EXPECT_EQ(port.Read(buf, sizeof buf), 0u);
  EXPECT_FALSE(port.HasFailed());
}

// A pending read takes what is waiting and nothing else: an empty line gives
// nothing at once, bytes that came are all taken, in order.
TEST_F(PosixSerialPortTest, ReadPending_TakesWhatIsWaiting) {
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty_.Path()), kOpened);
  ASSERT_TRUE(port.ApplyLine({9600, 0, true, true}));
  std::uint8_t buf[16];
  EXPECT_EQ(port.ReadPending(buf, sizeof buf), 0u);
  pty_.Send("abc");
  std::string got;
  for (int i = 0; i < 200 && got.size() < 3; ++i) {
    const std::size_t n = port.ReadPending(buf, sizeof buf);
    got.append(buf, buf + n);
    // Sleeps 5 ms between empty tries, for at most 200 tries.
    if (n == 0) poll(nullptr, 0, 5);
  }
  EXPECT_EQ(got, "abc");
  EXPECT_EQ(port.ReadPending(buf, sizeof buf), 0u);
  EXPECT_FALSE(port.HasFailed());
}

TEST_F(PosixSerialPortTest, Purge_DiscardsWhatArrived) {
  PosixSerialPort port;
  ASSERT_EQ(port.Open(pty_.Path()), kOpened);
  ASSERT_TRUE(port.ApplyLine({9600, 0, true, true}));
  pty_.Send("junk");
  std::uint8_t buf[2];
  // Reading two bytes proves "junk" has arrived, so Purge has "nk" to discard.
  ASSERT_EQ(port.Read(buf, sizeof buf), 2u);
  port.Purge();
  EXPECT_EQ(port.Read(buf, sizeof buf), 0u);
  pty_.Send("ok");
  EXPECT_EQ(ReadAll(port, 2), "ok");
}

TEST_F(PosixSerialPortTest, Open_HeldByAnotherPort_GivesMinus9UntilClosed) {
  PosixSerialPort first;
  PosixSerialPort second;
  ASSERT_EQ(first.Open(pty_.Path()), kOpened);
  // The second open is refused while the first port holds the device, and it succeeds once the
  // first one closes.
  EXPECT_EQ(second.Open(pty_.Path()), kAccessDenied);
  EXPECT_FALSE(second.IsOpen());
  ASSERT_EQ(first.Close(), 0);
  EXPECT_EQ(second.Open(pty_.Path()), kOpened);
}

TEST(PosixSerialPortOpenTest, Failures_GiveTheOpenResults) {
  // mkstemp replaces the X characters with a unique suffix in place.
  char file[] = "/tmp/brelvinor-serial-XXXXXX";
  const int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  // The file exists but is not a terminal, which is the kOpenFailed case.
  close(fd);
  struct Case {
    std::string device;
    int result;
  };
  const Case cases[] = {
      {"/nonexistent/brelvinor-tty", kNotFound},
      {"/dev/brelvinor-no-such-tty", kNotFound},
      {file, kOpenFailed},  // not a terminal
  };
  for (const Case& c : cases) {
    // Each iteration points COM7 at its own device and removes the variable afterwards.
    ScopedEnv env("BRELVINOR_COM7", c.device);
    PosixSerialPort port;
    EXPECT_EQ(port.Open("COM7"), c.result) << c.device;
    EXPECT_FALSE(port.IsOpen());
  }
  std::remove(file);
}

TEST(PosixSerialPortOpenTest, Errno_MapsToTheOpenResults) {
  struct Case {
    int error;
    int result;
  };
  // Root passes permission checks, so these causes are not all reachable in
  // a test run; the mapping itself is what the comms dialogs rely on.
  const Case cases[] = {{ENOENT, kNotFound},     {EACCES, kAccessDenied}, {EBUSY, kAccessDenied},
                        {EWOULDBLOCK, kAccessDenied}, {EIO, kOpenFailed},  {ENXIO, kOpenFailed},
                        {EISDIR, kOpenFailed}};
  // This checks the errno mapping directly, without opening anything.
  for (const Case& c : cases) EXPECT_EQ(OpenResultOfErrno(c.error), c.result) << c.error;
}

TEST(PosixSerialPortOpenTest, ClosedPort_RefusesEverything) {
  PosixSerialPort port;
  std::uint8_t b = 0;
  // With no device open, ApplyLine, SetDtr, Write and Read all refuse, and Close still returns 0.
  EXPECT_FALSE(port.ApplyLine({9600, 0, true, true}));
  EXPECT_FALSE(port.SetDtr(true));
  EXPECT_EQ(port.Write(&b, 1), 0u);
  EXPECT_EQ(port.Read(&b, 1), 0u);
  EXPECT_EQ(port.Close(), 0);
}

}  // namespace
}  // namespace platform::serial
