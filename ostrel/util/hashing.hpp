#pragma once
// Hex digests: MD5 in process, the others through OpenSSL EVP.
#include <string>
#include <string_view>

namespace ostrel::hashing {

std::string md5_hex(std::string_view data);
std::string sha1_hex(std::string_view data);
std::string sha256_hex(std::string_view data);
std::string hmac_sha256_hex(std::string_view key, std::string_view data);

}  // namespace ostrel::hashing
