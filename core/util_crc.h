#pragma once
// Util CRC-64 checksums, written as 16 lowercase hexadecimal digits, most significant
// byte first. A downloaded level package is compared with its published checksum.
//
// Parameters: polynomial x^64 + x^4 + x^3 + x + 1 (ISO 3309, reflected form
// D800000000000000), reflected input and output, initial value 0, no final XOR.
// Check value of "123456789": 46a5a9388a5beffe.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tovu::Util {

// Continues a CRC-64 over more bytes (0 to start).
uint64_t crc64_append(uint64_t crc, std::span<const uint8_t> bytes);
std::string crc64_to_hex(uint64_t crc);

std::string calculate_crc_for_byte_array(std::span<const uint8_t> bytes);
// Over the text as ASCII: each character outside ASCII counts as '?'.
std::string calculate_crc_for_string(std::string_view text);
// The 8 digest bytes of the ASCII text read as a little-endian number, i.e. the CRC
// with its byte order reversed.
uint64_t calculate_crc_for_string_as_ulong(std::string_view text);
// Reads the file at a full path in chunks; throws std::runtime_error when it cannot
// be read and std::invalid_argument for a chunk size below 1.
std::string calculate_crc_for_file(const std::string& path, int32_t chunk_size_in_bytes);

// The text as the platform's ASCII encoding gives it: UTF-8 decoded, every UTF-16
// code unit above 7F written as '?'.
std::string to_ascii(std::string_view text);

}  // namespace Tovu::Util
