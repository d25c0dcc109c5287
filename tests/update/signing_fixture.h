#pragma once

#include <string>
#include <string_view>

// A test owner's key pair and signatures made with it by the openssl command, the way
// scripts/package.sh signs a release (the private keys were thrown away):
//   openssl ecparam -name prime256v1 -genkey -noout -out owner.pem
//   openssl pkey -in owner.pem -pubout                         (the key, without its PEM lines)
//   openssl dgst -sha256 -sign owner.pem update.txt | base64 -w0   (a signature file)
namespace tinbrawl::testing_support {

inline constexpr std::string_view OWNER_KEY =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEwvVTNfbZA3EsQYdQaTkrQVMSlK5Da8xiLQzOP3hqLNef6nDymrBeDBA5"
    "O5khaT1+bHGmq1gTGLYk36oA0nnorg==";
// Another P-256 key, not the owner's.
inline constexpr std::string_view OTHER_KEY =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAExblwEDpuc5dOunV26iEpnHCAd/iwffOA0LtIfe9pZZLbDjDrkHgG/WZS"
    "ed8s5euhacjkpaGTSbh+B04Zf6+pnA==";

// The update information that was signed, for each version.
inline std::string signed_update_file(std::string_view version) {
  return "Tinbrawl update information\nVersion: " + std::string(version) +
         "\nZip: p.zip\nSize: 10\nSHA-256: " + std::string(64, 'c') + "\n\nNotes.";
}

// The owner's signatures of signed_update_file, DER of 71, 72 and 70 bytes: r and s with and
// without the zero byte that keeps a high bit from reading as negative.
inline constexpr std::string_view SIGNATURE_0_3_1 =
    "MEUCICrsbkTNPXJypP5pA5m0aiZdBSB8KdlKvobIML8hoVHVAiEA0K4czBeU16phbP1zUIEzFOoeQZQKbavZu86hYh67"
    "rAQ=";
inline constexpr std::string_view SIGNATURE_0_3_0 =
    "MEYCIQDPvtSpd9i6ajglBHSR9QXVFbJlx/i6j+ZL6KykxOmFsQIhAKMvqThi+2uVOdkgwQeZEBC5KC+W8GvRjHhJhTjg"
    "AQGF";
inline constexpr std::string_view SIGNATURE_0_2_9 =
    "MEQCICwp3NwkTgrI+n1epfdQG/oEfGCZU2Pcq564QJJPWbepAiB+Rbr88y4ddURwZD/nsZlGixKvO5dfHRLk3r4L8dJt"
    "9Q==";
// The other key's signature of the 0.3.1 file.
inline constexpr std::string_view OTHER_SIGNATURE_0_3_1 =
    "MEUCIGhozqYlmPYBCtgWCx9EYzf4HQw34GUKGc+uYuaoGKgFAiEAjLXvcbNJU6yhm2qORZuwgpEpmrAmSwZ3ATPaAXHx"
    "G/I=";

}  // namespace tinbrawl::testing_support
