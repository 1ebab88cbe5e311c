#pragma once
// Crc32: the standard CRC-32 (ISO-HDLC / IEEE 802.3: reflected polynomial EDB88320,
// initial value and final XOR FFFFFFFF, check value CBF43926), as plain functions
// and as a hash object. Kept for tools and for data that carries its CRC at the end;
// the game itself checks downloads with CRC-64 (util_crc.h).
//
// Range errors throw std::invalid_argument whose text names the argument ("input",
// "length").

#include <array>
#include <cstdint>
#include <span>

namespace Tovu {

class Crc32 {
 public:
  static constexpr int HashSize = 32;
  // The CRC of data followed by its own CRC (least significant byte first).
  static constexpr uint32_t RESIDUE = 0x2144DF1C;

  // The CRC of the earlier data followed by input[offset, offset + length), where
  // initial is the earlier data's CRC (0 to start).
  static uint32_t Append(uint32_t initial, std::span<const uint8_t> input, int32_t offset, int32_t length);
  static uint32_t Append(uint32_t initial, std::span<const uint8_t> input);
  static uint32_t Compute(std::span<const uint8_t> input, int32_t offset, int32_t length);
  static uint32_t Compute(std::span<const uint8_t> input);
  // Writes the range's CRC into the 4 bytes after it, least significant first.
  static uint32_t ComputeAndWriteToEnd(std::span<uint8_t> input, int32_t offset, int32_t length);
  // All but the last 4 bytes, whose place takes the CRC.
  static uint32_t ComputeAndWriteToEnd(std::span<uint8_t> input);
  static bool IsValidWithCrcAtEnd(std::span<const uint8_t> input, int32_t offset, int32_t lengthWithCrc);
  static bool IsValidWithCrcAtEnd(std::span<const uint8_t> input);

  // The hash object: Initialize, any number of HashCore, then HashFinal.
  void Initialize() { _currentCrc = 0; }
  void HashCore(std::span<const uint8_t> input, int32_t offset, int32_t length);
  // Most significant byte first while is_big_endian is set (the default).
  std::array<uint8_t, 4> HashFinal() const;
  void set_big_endian(bool big_endian) { _isBigEndian = big_endian; }

 private:
  // The table engine: 16 tables of 256 entries, 16 bytes per step.
  class SafeProxy {
   public:
    static constexpr uint32_t Poly = 0xEDB88320;
    SafeProxy();
    uint32_t Append(uint32_t crc, const uint8_t* input, size_t length) const;

   private:
    std::array<std::array<uint32_t, 256>, 16> _table{};
  };

  static const SafeProxy& proxy();

  uint32_t _currentCrc = 0;
  bool _isBigEndian = true;
};

}  // namespace Tovu
