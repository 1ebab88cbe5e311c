/*
 * Turns save text into file text and back as a chain of steps, each of which takes a whole string
 * and returns a new one. encrypt() goes through utf8_to_utf16le(), run_cipher() and
 * base64_encode(); decrypt() runs the opposite steps in reverse order. run_cipher() serves both
 * directions and takes its key and IV from key_material(), which derives them on first use. A step
 * that cannot go on throws SaveCipher::Error, so no partial text is returned.
 */
#include "core/save_cipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#ifndef QB_SAVE_PASSPHRASE
#error "QB_SAVE_PASSPHRASE must be given by the build"
#endif
#ifndef QB_SAVE_SALT_HEX
#error "QB_SAVE_SALT_HEX must be given by the build"
#endif

namespace Tovu {

namespace {

// Part of the file format: another count derives another key and IV, and existing saves no longer
// decrypt.
constexpr int PBKDF2_ITERATIONS = 1000;

constexpr int hex_digit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}

constexpr bool is_hex_bytes(std::string_view hex) {
  if (hex.empty() || hex.size() % 2 != 0) return false;
  for (const char c : hex)
    if (hex_digit(c) < 0) return false;
  return true;
}

// Checked while compiling, so salt_bytes() can join digits in pairs without testing for -1 or an
// odd end.
static_assert(is_hex_bytes(QB_SAVE_SALT_HEX), "QB_SAVE_SALT_HEX must be pairs of hexadecimal digits");

std::string salt_bytes() {
  constexpr std::string_view hex = QB_SAVE_SALT_HEX;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) out += char(hex_digit(hex[i]) * 16 + hex_digit(hex[i + 1]));
  return out;
}

struct KeyMaterial {
  std::array<unsigned char, 32> key{};
  std::array<unsigned char, 16> iv{};
};

// Derived once: every save of every player uses the same key and IV.
const KeyMaterial& key_material() {
  // The first call runs the derivation and later calls reuse the result. If it throws, the static
  // stays unset and the next call tries again.
  static const KeyMaterial material = [] {
    KeyMaterial m;
    static constexpr std::string_view pass = QB_SAVE_PASSPHRASE;
    const std::string salt = salt_bytes();
    std::array<unsigned char, 48> out{};
    if (PKCS5_PBKDF2_HMAC_SHA1(pass.data(), static_cast<int>(pass.size()),
                               reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                               PBKDF2_ITERATIONS, static_cast<int>(out.size()), out.data()) != 1) {
      throw SaveCipher::Error("key derivation failed");
    }
    // The order of the split is part of the format too: bytes 0 to 31 are the key, 32 to 47 the
    // IV.
    std::copy(out.begin(), out.begin() + 32, m.key.begin());
    std::copy(out.begin() + 32, out.end(), m.iv.begin());
    return m;
  }();
  return material;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::string run_cipher(std::string_view input, bool encrypt) {
  const KeyMaterial& m = key_material();
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, m.key.data(), m.iv.data(), encrypt ? 1 : 0) != 1) {
    throw SaveCipher::Error("cipher set-up failed");
  }
  // PKCS#7 padding adds 1 to 16 bytes, so one spare block is enough: 32 bytes of input encrypt to
  // 48.
  std::string out(input.size() + 16, '\0');
  int len = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                       reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1) {
    throw SaveCipher::Error("cipher failed");
  }
  int tail = 0;
  // Encrypting, this writes the padded last block behind the len bytes already there; decrypting,
  // it checks and strips the padding, which is where a wrong key usually shows.
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &tail) != 1) {
    throw SaveCipher::Error(encrypt ? "cipher failed" : "bad cipher text (padding)");
  }
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

constexpr char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string SaveCipher::base64_encode(std::string_view bytes) {
  // Rounds up to whole groups of three bytes: 4 bytes give 8 characters, 0 bytes give none.
  std::string out((bytes.size() + 2) / 3 * 4, '\0');
  char* o = out.data();
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t n = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    o[0] = B64[n >> 18];
    o[1] = B64[(n >> 12) & 63];
    o[2] = B64[(n >> 6) & 63];
    o[3] = B64[n & 63];
    o += 4;
  }
  const size_t rest = bytes.size() - i;
  // One byte left over gives two digits and "==", two bytes give three digits and "=". The single
  // byte "A" becomes "QQ==".
  if (rest > 0) {
    uint32_t n = uint32_t(in[i]) << 16;
    if (rest == 2) n |= uint32_t(in[i + 1]) << 8;
    o[0] = B64[n >> 18];
    o[1] = B64[(n >> 12) & 63];
    o[2] = rest == 2 ? B64[(n >> 6) & 63] : '=';
    o[3] = '=';
  }
  return out;
}

std::string SaveCipher::base64_decode(std::string_view input) {
  // Line breaks and blanks that editors and mail add are no part of the text.
  std::string compact;
  // text may come to point into compact, which is why compact is declared outside the block that
  // fills it.
  std::string_view text = input;
  auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  if (std::any_of(input.begin(), input.end(), is_blank)) {
    compact.reserve(input.size());
    for (const char c : input)
      if (!is_blank(c)) compact.push_back(c);
    text = compact;
  }
  if (text.size() % 4 != 0) throw Error("bad Base64 (length)");
  static const std::array<int8_t, 256> table = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(B64[i])] = static_cast<int8_t>(i);
    return t;
  }();
  size_t pad = 0;
  // The padding shortens the output: "QQ==" has pad 2 and gives 4 / 4 * 3 - 2 = 1 byte.
  if (!text.empty() && text.back() == '=') pad = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  std::string out(text.size() / 4 * 3 - pad, '\0');
  char* o = out.data();
  const size_t groups = text.size() / 4;
  for (size_t g = 0; g < groups; ++g) {
    const char* in = text.data() + g * 4;
    const bool last = g + 1 == groups;
    const int a = table[static_cast<uint8_t>(in[0])];
    const int b = table[static_cast<uint8_t>(in[1])];
    // Only padding counted in pad reads as 0. An "=" anywhere else finds -1 in the table and is
    // refused.
    const int c = last && pad == 2 ? 0 : table[static_cast<uint8_t>(in[2])];
    const int d = last && pad >= 1 ? 0 : table[static_cast<uint8_t>(in[3])];
    // A single -1 sets the sign bit of the combined value, so one test covers all four characters.
    if ((a | b | c | d) < 0) throw Error("bad Base64 (character)");
    const uint32_t n = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    *o++ = char(n >> 16);
    if (!last || pad < 2) *o++ = char((n >> 8) & 0xff);
    if (!last || pad < 1) *o++ = char(n & 0xff);
  }
  return out;
}

std::string SaveCipher::utf8_to_utf16le(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  auto put = [&](uint32_t unit) {
    out += char(unit & 0xff);
    out += char(unit >> 8);
  };
  for (size_t i = 0; i < s.size();) {
    const auto b = uint8_t(s[i]);
    // ASCII needs no decoding: the byte becomes the low half of its unit and the high half is
    // zero.
    if (b < 0x80) {
      out.push_back(char(b));
      out.push_back('\0');
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t len = 0;
    if ((b & 0xe0) == 0xc0) {
      cp = b & 0x1f;
      len = 2;
    } else if ((b & 0xf0) == 0xe0) {
      cp = b & 0x0f;
      len = 3;
    } else if ((b & 0xf8) == 0xf0) {
      cp = b & 0x07;
      len = 4;
    } else {
      throw Error("text is not UTF-8");
    }
    if (i + len > s.size()) throw Error("text is not UTF-8");
    for (size_t k = 1; k < len; ++k) {
      const auto c = uint8_t(s[i + k]);
      if ((c & 0xc0) != 0x80) throw Error("text is not UTF-8");
      cp = (cp << 6) | (c & 0x3f);
    }
    // Indexed by sequence length. The bytes C0 80 decode to 0 with length 2, which is below 0x80
    // and so refused.
    static constexpr uint32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};  // overlong forms are refused
    if (cp < min_for_len[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) throw Error("text is not UTF-8");
    if (cp >= 0x10000) {
      // Above U+FFFF a character takes two units. U+1F600 leaves 0xF600, whose upper ten bits give
      // D83D and lower ten DE00.
      cp -= 0x10000;
      put(0xd800 + (cp >> 10));
      put(0xdc00 + (cp & 0x3ff));
    } else {
      put(cp);
    }
    i += len;
  }
  return out;
}

std::string SaveCipher::utf16le_to_utf8(std::string_view s) {
  if (s.size() % 2 != 0) throw Error("bad UTF-16 (odd length)");
  std::string out;
  out.reserve(s.size() / 2);
  auto unit_at = [&](size_t i) { return uint32_t(uint8_t(s[i])) | (uint32_t(uint8_t(s[i + 1])) << 8); };
  for (size_t i = 0; i < s.size(); i += 2) {
    uint32_t cp = unit_at(i);
    if (cp >= 0xd800 && cp <= 0xdbff) {
      // A high surrogate needs the two bytes of its partner as well, so this test must precede the
      // read at i + 2.
      if (i + 4 > s.size()) throw Error("bad UTF-16 (lone surrogate)");
      const uint32_t low = unit_at(i + 2);
      if (low < 0xdc00 || low > 0xdfff) throw Error("bad UTF-16 (lone surrogate)");
      // Undoes the split: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
      // below skips the partner.
      cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
      i += 2;
    } else if (cp >= 0xdc00 && cp <= 0xdfff) {
      throw Error("bad UTF-16 (lone surrogate)");
    }
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xc0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += char(0xe0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3f));
      out += char(0x80 | (cp & 0x3f));
    } else {
      out += char(0xf0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3f));
      out += char(0x80 | ((cp >> 6) & 0x3f));
      out += char(0x80 | (cp & 0x3f));
    }
  }
  return out;
}

std::string SaveCipher::encrypt(std::string_view json) {
  return base64_encode(run_cipher(utf8_to_utf16le(json), true));
}

std::string SaveCipher::decrypt(std::string_view file_text) {
  const std::string cipher = base64_decode(file_text);
  // Padding gives even an empty text one full block, so encrypt() never produces an empty cipher
  // text.
  if (cipher.empty() || cipher.size() % 16 != 0) throw Error("bad cipher text (not whole blocks)");
  return utf16le_to_utf8(run_cipher(cipher, false));
}

}  // namespace Tovu
