/*
 * Holds the CRC-32 engine to the standard check value, to a slow bitwise loop and to its own
 * append and framing calls. The loop uses no table, so agreement over many lengths tests the table
 * engine independently. Range errors are pinned by message text, and the hash object is tested
 * apart because it returns its digest as bytes in a selectable order.
 */
#include "core/crc32.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/random.h"

namespace Tovu {
namespace {

std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// The plain one-byte-at-a-time CRC-32, to hold the 16-table engine to.
uint32_t reference_crc32(std::span<const uint8_t> data) {
  // The register starts as all ones and is inverted at the end, so empty input gives 0.
  uint32_t c = 0xFFFFFFFF;
  for (uint8_t b : data) {
    c ^= b;
    // The polynomial is in bit-reversed form, which is why the low bit is tested and the shift
    // goes right.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320 : c >> 1;
  }
  return ~c;
}

TEST(Crc32, CheckValueAndCrcAtEnd) {
  EXPECT_EQ(Crc32::Compute(bytes_of("123456789")), 0xCBF43926u);
  std::vector<uint8_t> framed = bytes_of("123456789");
  // Adds 4 bytes for the CRC after the 9 of text; the sum covers only those 9, so its value stays
  // the same.
  framed.resize(13);
  EXPECT_EQ(Crc32::ComputeAndWriteToEnd(framed), 0xCBF43926u);
  EXPECT_EQ(std::vector<uint8_t>(framed.end() - 4, framed.end()), (std::vector<uint8_t>{0x26, 0x39, 0xF4, 0xCB}));
  EXPECT_TRUE(Crc32::IsValidWithCrcAtEnd(framed));
  framed[3] ^= 1;
  EXPECT_FALSE(Crc32::IsValidWithCrcAtEnd(framed));
}

TEST(Crc32, TableEngineMatchesBitwiseForEveryLengthAndSplit) {
  Random rnd(11);
  std::vector<uint8_t> data(300);
  for (auto& b : data) b = static_cast<uint8_t>(rnd.next(256));
  // Steps of 7 give lengths 0 to 294 and, as 7 and 16 share no factor, every remainder of a
  // 16-byte block.
  for (size_t len = 0; len <= data.size(); len += 7) {
    const std::span<const uint8_t> part(data.data(), len);
    ASSERT_EQ(Crc32::Compute(part), reference_crc32(part)) << len;
    const auto cut = static_cast<int32_t>(len / 3);
    EXPECT_EQ(Crc32::Append(Crc32::Compute(part, 0, cut), part, cut, static_cast<int32_t>(len) - cut),
              reference_crc32(part));
  }
  EXPECT_EQ(Crc32::Append(0x1234u, data, 5, 0), 0x1234u);
}

TEST(Crc32, RangeErrorsNameTheirArgument) {
  std::vector<uint8_t> data(8);
  auto message = [](auto&& call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { Crc32::Compute(data, -1, 2); }), "length");
  EXPECT_EQ(message([&] { Crc32::Compute(data, 4, 5); }), "length");
  // 5 bytes of data and 4 of CRC need 9, one more than the array has.
  EXPECT_EQ(message([&] { Crc32::ComputeAndWriteToEnd(data, 0, 5); }),
            "length: Length of data should be less than array length - 4 bytes of CRC data");
  std::array<uint8_t, 3> tiny{};
  EXPECT_EQ(message([&] { Crc32::ComputeAndWriteToEnd(tiny); }), "input: Input array should be 4 bytes at least");
  EXPECT_EQ(message([&] { Crc32::IsValidWithCrcAtEnd(std::span<const uint8_t>(tiny)); }),
            "input: Input array should be 4 bytes at least");
}

TEST(Crc32, HashObjectDigestByteOrder) {
  const auto data = bytes_of("123456789");
  Crc32 hash;
  hash.Initialize();
  hash.HashCore(data, 0, 4);
  hash.HashCore(data, 4, 5);
  EXPECT_EQ(hash.HashFinal(), (std::array<uint8_t, 4>{0xCB, 0xF4, 0x39, 0x26}));
  // HashFinal leaves the running state alone, so a second call gives the same CRC in the other
  // byte order.
  hash.set_big_endian(false);
  EXPECT_EQ(hash.HashFinal(), (std::array<uint8_t, 4>{0x26, 0x39, 0xF4, 0xCB}));
  hash.Initialize();
  EXPECT_EQ(hash.HashFinal(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace Tovu
