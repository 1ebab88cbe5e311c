#pragma once
// SaveCipher: the encoding of the save file. The JSON text is encoded as UTF-16
// little-endian, encrypted with AES-256-CBC (PKCS#7 padding) under a key and IV
// derived by PBKDF2-HMAC-SHA1 (1000 iterations) from the build's pass phrase and
// salt (QB_SAVE_SALT_HEX, so any bytes can be given), and written as standard
// Base64. The Datastore and the "save show" command use it. The pass phrase and
// salt are build settings and never appear in logs.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Tovu {

class SaveCipher {
 public:
  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // JSON text (UTF-8) -> file text. Raises Error on text that is not UTF-8.
  static std::string encrypt(std::string_view json);
  // File text -> JSON text (UTF-8). Raises Error when the text is not Base64, the
  // cipher text is not whole blocks, the padding is wrong or the plain text is not
  // UTF-16LE; what() names which ("bad Base64 (character)") and never quotes it.
  static std::string decrypt(std::string_view file_text);

  // Standard Base64 with padding and no line breaks. Decoding skips ASCII white
  // space (line breaks of an editor or a mail) and is strict otherwise.
  static std::string base64_encode(std::string_view bytes);
  static std::string base64_decode(std::string_view text);
  static std::string utf8_to_utf16le(std::string_view utf8);
  static std::string utf16le_to_utf8(std::string_view utf16);
};

}  // namespace Tovu
