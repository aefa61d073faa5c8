/*
 * Makes a certificate authority and a server certificate signed by it, once per test program, by
 * running the openssl command-line tool in a temporary folder. It returns the three PEM paths, or
 * the reason they could not be made. Make writes the server's extension file, then runs three
 * openssl steps in order and stops at the first that fails. GetTestCertificates keeps the folder
 * and the result in function-local statics, so every caller gets the same files and the folder
 * goes when the program ends.
 */
#include "support/net/test_certificates.h"

#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "support/temp_folder.h"

namespace {

// Runs "openssl" followed by args with folder as the working folder, so the relative file names in
// each step resolve there. It is true only when the process ran and exited with 0.
bool Openssl(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> argv{"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  int code = -1;
  return platform::process::RunAndWait(argv, code, folder) && code == 0;
}

TestCertificates Make(const std::string& folder) {
  TestCertificates c;
  const std::string ext = folder + "/server.ext";
  // The third step reads this file through -extfile, so it must exist before any step runs. It
  // makes the server certificate a non-authority serverAuth certificate for service.test,
  // localhost and 127.0.0.1.
  if (!platform::files::WriteFileAtomic(ext, std::string("basicConstraints=CA:FALSE\n"
                                                         "keyUsage=digitalSignature,keyEncipherment\n"
                                                         "extendedKeyUsage=serverAuth\n"
                                                         "subjectAltName=DNS:service.test,DNS:localhost,"
                                                         "IP:127.0.0.1\n"))) {
    c.error = "cannot write " + ext;
    return c;
  }
  // The order matters: the first step makes ca.pem and ca.key, the second makes server.key and
  // server.csr, and the third needs all four to sign server.pem.
  const std::vector<std::vector<std::string>> steps = {
      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
       "ca.key", "-out", "ca.pem", "-days", "30", "-subj", "/CN=Brelvinor Test CA", "-addext",
       "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
      {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "server.key",
       "-out", "server.csr", "-subj", "/CN=service.test"},
      {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
       "server.pem", "-days", "30", "-extfile", "server.ext"},
  };
  for (const auto& step : steps) {
    if (!Openssl(step, folder)) {
      c.error = "openssl " + step[0] + " failed making the test certificates in " + folder;
      return c;
    }
  }
  // The paths are set only after every step has succeeded, so a result that carries an error
  // leaves them empty.
  c.caFile = folder + "/ca.pem";
  c.serverCert = folder + "/server.pem";
  c.serverKey = folder + "/server.key";
  return c;
}

}  // namespace

const TestCertificates& GetTestCertificates() {
  // folder is declared before certificates, so it exists before Make uses its path. Both statics
  // are initialised only once, even with concurrent callers, and a TempFolder that cannot be made
  // throws out of the first call.
  static const std::unique_ptr<TempFolder> folder = std::make_unique<TempFolder>();
  static const TestCertificates certificates = Make(folder->path());
  return certificates;
}
