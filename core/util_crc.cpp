/*
 * Computes a table-driven CRC-64 over bytes, text or a file and writes it as hex or as a
 * byte-reversed number. The calculate functions start from 0 and feed crc64_append, so data gives
 * the same result whole or in chunks. Text passes through to_ascii first, so its checksum covers
 * the replaced text and not the UTF-8 bytes.
 */
#include "core/util_crc.h"

#include <unistd.h>

#include <array>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/core/files.h"

namespace Tovu::Util {
namespace {

constexpr uint64_t POLY_REFLECTED = 0xD800000000000000ull;

// Entry i is the CRC of the single byte i, worked out bit by bit from the low end. For i = 1 the
// first step gives D800000000000000 and seven plain shifts leave 01B0000000000000.
constexpr std::array<uint64_t, 256> make_table() {
  std::array<uint64_t, 256> table{};
  for (uint64_t i = 0; i < 256; ++i) {
    uint64_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ POLY_REFLECTED : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint64_t, 256> TABLE = make_table();

}  // namespace

uint64_t crc64_append(uint64_t crc, std::span<const uint8_t> bytes) {
  for (const uint8_t b : bytes) crc = TABLE[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc;
}

std::string crc64_to_hex(uint64_t crc) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex(16, '0');
  // The lowest four bits go to the rightmost digit, so 0x2F ends in "2f" and the zeros in front
  // stay.
  for (int i = 15; i >= 0; --i) {
    hex[static_cast<size_t>(i)] = DIGITS[crc & 0xF];
    crc >>= 4;
  }
  return hex;
}

std::string to_ascii(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // A well-formed sequence is one code point: one '?' in the BMP, two (a surrogate
    // pair) above it. A stray byte is one replacement character, so one '?'.
    size_t len = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
    // A sequence cut off by the end of the text falls back to length 1, so the loop below never
    // reads past the end.
    if (i + len > text.size()) len = 1;
    // On a broken sequence only the lead byte is consumed: E2 followed by "A" gives "?A", and the
    // "A" is kept.
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    }
    out += len == 4 ? "??" : "?";
    i += len;
  }
  return out;
}

std::string calculate_crc_for_byte_array(std::span<const uint8_t> bytes) {
  return crc64_to_hex(crc64_append(0, bytes));
}

std::string calculate_crc_for_string(std::string_view text) {
  const std::string ascii = to_ascii(text);
  return crc64_to_hex(crc64_append(0, {reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size()}));
}

uint64_t calculate_crc_for_string_as_ulong(std::string_view text) {
  const std::string ascii = to_ascii(text);
  uint64_t crc = crc64_append(0, {reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size()});
  uint64_t reversed = 0;
  // Moves the low byte of crc to the top, one byte a round: 46a5a9388a5beffe becomes
  // feef5b8a38a9a546.
  for (int i = 0; i < 8; ++i) {
    reversed = (reversed << 8) | (crc & 0xFF);
    crc >>= 8;
  }
  return reversed;
}

std::string calculate_crc_for_file(const std::string& path, int32_t chunk_size_in_bytes) {
  if (chunk_size_in_bytes < 1) throw std::invalid_argument("chunk_size_in_bytes must be at least 1");
  std::string why;
  bool absent = false;
  // Checked on a non-blocking open first: a FIFO or device would never end.
  if (const int fd = engine::Files::open_regular_file(path, why, absent); fd >= 0) {
    ::close(fd);
  } else {
    throw std::runtime_error("cannot open file: " + path + " " + why);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open file: " + path);
  std::vector<uint8_t> chunk(static_cast<size_t>(chunk_size_in_bytes));
  uint64_t crc = 0;
  while (in) {
    in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<size_t>(in.gcount());
    // The last read usually comes up short and sets the fail state, yet its bytes still count, so
    // gcount and not the chunk size decides how many are added. An empty file gives sixteen zeros.
    crc = crc64_append(crc, {chunk.data(), got});
  }
  if (in.bad()) throw std::runtime_error("cannot read file: " + path);
  return crc64_to_hex(crc);
}

}  // namespace Tovu::Util
