/*
 * Computes a table-driven CRC-32 that shifts right, in one call or piece by piece, and can store
 * the checksum behind the data and check it there. Every public route ends in the static Append,
 * which checks the range and then uses one shared set of tables. HashCore carries the running
 * value between calls, and HashFinal only writes that value out as bytes.
 */
#include "core/crc32.h"

#include <stdexcept>

namespace Tovu {

// Row 0 holds the effect of one byte; row k holds that of the same byte followed by k zero bytes.
// Each row is built from the one before, so row 0 must come first.
Crc32::SafeProxy::SafeProxy() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ Poly : c >> 1;
    _table[0][i] = c;
  }
  for (size_t k = 1; k < 16; ++k) {
    for (size_t i = 0; i < 256; ++i) {
      const uint32_t prev = _table[k - 1][i];
      _table[k][i] = (prev >> 8) ^ _table[0][prev & 0xFF];
    }
  }
}

uint32_t Crc32::SafeProxy::Append(uint32_t crc, const uint8_t* input, size_t length) const {
  // Undoes the inversion made on return, so a result can be passed back as crc to continue:
  // appending a, then b, equals appending both at once.
  uint32_t c = ~crc;
  const auto& t = _table;
  // Assembling the word bytewise makes it independent of the host's byte order and of alignment.
  auto word = [](const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  };
  // The first byte of a block has 15 after it and so uses t[15], the last uses t[0]. 35 bytes take
  // two blocks and three single steps.
  while (length >= 16) {
    const uint32_t one = word(input) ^ c;
    const uint32_t two = word(input + 4);
    const uint32_t three = word(input + 8);
    const uint32_t four = word(input + 12);
    c = t[0][four >> 24] ^ t[1][(four >> 16) & 0xFF] ^ t[2][(four >> 8) & 0xFF] ^ t[3][four & 0xFF] ^
        t[4][three >> 24] ^ t[5][(three >> 16) & 0xFF] ^ t[6][(three >> 8) & 0xFF] ^ t[7][three & 0xFF] ^
        t[8][two >> 24] ^ t[9][(two >> 16) & 0xFF] ^ t[10][(two >> 8) & 0xFF] ^ t[11][two & 0xFF] ^ t[12][one >> 24] ^
        t[13][(one >> 16) & 0xFF] ^ t[14][(one >> 8) & 0xFF] ^ t[15][one & 0xFF];
    input += 16;
    length -= 16;
  }
  while (length-- > 0) c = (c >> 8) ^ t[0][(c ^ *input++) & 0xFF];
  return ~c;
}

const Crc32::SafeProxy& Crc32::proxy() {
  // Built on the first call; C++ guarantees that concurrent first calls initialise it once.
  static const SafeProxy _proxy;
  return _proxy;
}

namespace {

void check_range(size_t size, int32_t offset, int32_t length) {
  // Signs are tested before the casts, and the sum is taken in size_t, where two int32_t values
  // cannot overflow.
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > size) {
    throw std::invalid_argument("length");
  }
}

}  // namespace

uint32_t Crc32::Append(uint32_t initial, std::span<const uint8_t> input, int32_t offset, int32_t length) {
  if (input.data() == nullptr && !input.empty()) throw std::invalid_argument("input");
  check_range(input.size(), offset, length);
  if (length == 0) return initial;
  return proxy().Append(initial, input.data() + offset, static_cast<size_t>(length));
}

uint32_t Crc32::Append(uint32_t initial, std::span<const uint8_t> input) {
  return Append(initial, input, 0, static_cast<int32_t>(input.size()));
}

uint32_t Crc32::Compute(std::span<const uint8_t> input, int32_t offset, int32_t length) {
  return Append(0, input, offset, length);
}

uint32_t Crc32::Compute(std::span<const uint8_t> input) { return Append(0, input); }

uint32_t Crc32::ComputeAndWriteToEnd(std::span<uint8_t> input, int32_t offset, int32_t length) {
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) + 4 > input.size()) {
    throw std::invalid_argument("length: Length of data should be less than array length - 4 bytes of CRC data");
  }
  const uint32_t crc = Compute(input, offset, length);
  const size_t at = static_cast<size_t>(offset) + static_cast<size_t>(length);
  // Low byte first: 0x11223344 is stored as 44 33 22 11. The residue check depends on this order.
  for (size_t i = 0; i < 4; ++i) input[at + i] = static_cast<uint8_t>(crc >> (8 * i));
  return crc;
}

uint32_t Crc32::ComputeAndWriteToEnd(std::span<uint8_t> input) {
  if (input.size() < 4) throw std::invalid_argument("input: Input array should be 4 bytes at least");
  return ComputeAndWriteToEnd(input, 0, static_cast<int32_t>(input.size() - 4));
}

bool Crc32::IsValidWithCrcAtEnd(std::span<const uint8_t> input, int32_t offset, int32_t lengthWithCrc) {
  // Running the CRC over data plus its own stored CRC gives the same constant for any data, so the
  // stored bytes need not be split off.
  return Compute(input, offset, lengthWithCrc) == RESIDUE;
}

bool Crc32::IsValidWithCrcAtEnd(std::span<const uint8_t> input) {
  if (input.size() < 4) throw std::invalid_argument("input: Input array should be 4 bytes at least");
  return IsValidWithCrcAtEnd(input, 0, static_cast<int32_t>(input.size()));
}

void Crc32::HashCore(std::span<const uint8_t> input, int32_t offset, int32_t length) {
  _currentCrc = Append(_currentCrc, input, offset, length);
}

std::array<uint8_t, 4> Crc32::HashFinal() const {
  std::array<uint8_t, 4> digest{};
  for (size_t i = 0; i < 4; ++i) {
    // For 0x11223344, big-endian gives 11 22 33 44 and otherwise 44 33 22 11.
    const size_t shift = _isBigEndian ? 8 * (3 - i) : 8 * i;
    digest[i] = static_cast<uint8_t>(_currentCrc >> shift);
  }
  return digest;
}

}  // namespace Tovu
