/*
 * Pins the CRC-64 helpers to fixed digests and checks that their byte, string, piecewise and file
 * forms agree with each other.
 */
#include "core/util_crc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(UtilCrc, Crc64CheckValues) {
  EXPECT_EQ(Util::calculate_crc_for_byte_array(bytes_of("123456789")), "46a5a9388a5beffe");
  EXPECT_EQ(Util::calculate_crc_for_string("123456789"), "46a5a9388a5beffe");
  EXPECT_EQ(Util::calculate_crc_for_byte_array({}), "0000000000000000");
  EXPECT_EQ(Util::calculate_crc_for_string(""), "0000000000000000");
  // The number is the digest bytes read little-endian: the CRC byte-reversed.
  EXPECT_EQ(Util::calculate_crc_for_string_as_ulong("123456789"), 0xfeef5b8a38a9a546ull);
}

TEST(UtilCrc, StringsAreHashedAsAscii) {
  // The accented letter is two bytes in UTF-8 but one UTF-16 code unit, so it gives a single
  // question mark.
  EXPECT_EQ(Util::to_ascii("caf\xC3\xA9"), "caf?");
  // Written as one literal, these three characters would be a trigraph in older C++ standards.
  EXPECT_EQ(Util::to_ascii("\xF0\x9F\x8E\x89!"),
            "?"
            "?!");  // outside the BMP: two code units
  EXPECT_EQ(Util::to_ascii("\xFF"
                           "a"),
            "?a");
  // Since the conversion comes first, texts that differ only in non-ASCII characters can share a
  // CRC.
  EXPECT_EQ(Util::calculate_crc_for_string("caf\xC3\xA9"), Util::calculate_crc_for_string("caf?"));
}

TEST(UtilCrc, AppendingInPiecesEqualsWhole) {
  Random rnd(5);
  std::vector<uint8_t> data(5000);
  for (auto& b : data) b = static_cast<uint8_t>(rnd.next(256));
  const uint64_t whole = Util::crc64_append(0, data);
  // The CRC of the first 1234 bytes is the starting value for the remaining 3766; 0 starts a new
  // run.
  const uint64_t split =
      Util::crc64_append(Util::crc64_append(0, std::span(data).first(1234)), std::span(data).subspan(1234));
  EXPECT_EQ(whole, split);
}

TEST(UtilCrc, FileInChunksMatchesBytes) {
  Tovu::Test::TempDir dir;
  std::string content;
  for (int i = 0; i < 1000; ++i) content += std::to_string(i * 7919) + ",";
  const auto path = dir.write("package.zip", content);
  const std::string expected = Util::calculate_crc_for_byte_array(bytes_of(content));
  // The content is 7855 bytes. Chunks of 7 leave one byte over, 4096 gives one full and one
  // partial read, and 1 << 20 takes it all at once.
  for (int32_t chunk : {1, 7, 4096, 1 << 20})
    EXPECT_EQ(Util::calculate_crc_for_file(path.string(), chunk), expected) << chunk;
  // A chunk size of zero is refused as a bad argument, while a file that cannot be opened is a
  // runtime_error.
  EXPECT_THROW(Util::calculate_crc_for_file(path.string(), 0), std::invalid_argument);
  EXPECT_THROW(Util::calculate_crc_for_file((dir.path() / "none").string(), 16), std::runtime_error);
}

}  // namespace
}  // namespace Tovu
