#pragma once

#include <string>

// A certificate authority made for the tests with OpenSSL, and a server
// certificate it signed for "service.test", "localhost" and 127.0.0.1. The
// authority is trusted nowhere but where a test hands its file over (the
// network kit's BRELVINOR_NET_CA_FILE). Made once per test program, in a
// temporary folder that goes when the program ends.
struct TestCertificates {
  std::string caFile;      // the authority's certificate (PEM)
  std::string serverCert;  // the server's certificate (PEM)
  std::string serverKey;   // its key (PEM)
  std::string error;       // why they could not be made; empty when they were
  bool ok() const { return error.empty(); }
};

const TestCertificates& GetTestCertificates();

// The host name the certificate names, which tests map to loopback.
inline constexpr const char* kTestServiceHost = "service.test";
