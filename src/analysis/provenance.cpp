/*
 * Computes SHA-256 digests as hexadecimal text, for bytes in memory and for files, and returns the
 * build's version text. Both digest functions feed a local hasher that starts, adds and finishes
 * in that order, so calls share no state.
 */
#include "analysis/provenance.h"

#include "analysis/version.h"
#include "files/reading.h"

#include <nettle/sha2.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace quelt::analysis {

namespace {

// Finishing through Nettle also resets the context, so a second hex() without another add() would
// give the digest of no bytes.
class Sha256 {
public:
  Sha256() { sha256_init(&context_); }
  void add(const void* bytes, std::size_t size) {
    sha256_update(&context_, size, static_cast<const std::uint8_t*>(bytes));
  }
  std::string hex() {
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context_, digest.size(), digest.data());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
      // High half first: a byte of 0x3c becomes "3" and then "c".
      text += kDigits[byte >> 4];
      text += kDigits[byte & 0xF];
    }
    return text;
  }

private:
  sha256_ctx context_{};
};

} // namespace

std::string sha256Hex(std::string_view bytes) {
  Sha256 digest;
  digest.add(bytes.data(), bytes.size());
  return digest.hex();
}

std::optional<std::string> fileSha256Hex(const std::filesystem::path& path,
                                         std::uint64_t maxBytes) {
  const files::OpenedFile file = files::openForReading(path, maxBytes);
  if (!file.ok()) return std::nullopt;
  Sha256 digest;
  std::array<char, 65536> chunk{};
  std::uint64_t read = 0;
  for (;;) {
    const ssize_t got = ::read(file.descriptor.get(), chunk.data(), chunk.size());
    // A read interrupted by a signal has consumed nothing and is tried again; other errors give no
    // digest.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return digest.hex();
    read += static_cast<std::uint64_t>(got);
    // A file that grew past the limit while it was read is refused as a larger one would be.
    if (read > maxBytes) return std::nullopt;
    digest.add(chunk.data(), static_cast<std::size_t>(got));
  }
}

std::string buildVersion() {
  return QUELT_BUILD_VERSION;
}

} // namespace quelt::analysis
