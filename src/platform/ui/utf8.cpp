// UTF-8 decoding by hand: small, and strict about what it accepts.
#include "platform/ui/utf8.h"

namespace axle::utf8 {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length in bytes of the well-formed sequence at text[i], with its code point; 0 when the
// bytes there are not a well-formed sequence (overlong forms and surrogates included).
std::size_t sequence(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t n = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if (!continuation(b)) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Bytes of the character at i: a well-formed sequence, or one stray byte.
std::size_t step(std::string_view text, std::size_t i) {
  char32_t cp = 0;
  const std::size_t n = sequence(text, i, cp);
  return n == 0 ? 1 : n;
}

}  // namespace

std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += step(text, i)) ++count;
  return count;
}

void pop_back(std::string& text) {
  if (text.empty()) return;
  // Walk back over continuation bytes to the lead byte, but only as far as one sequence can
  // reach, and only if that lead byte really starts a sequence ending at the end.
  std::size_t start = text.size() - 1;
  while (start > 0 && text.size() - start < 4 && continuation(static_cast<unsigned char>(text[start])))
    --start;
  char32_t cp = 0;
  if (sequence(text, start, cp) == text.size() - start) {
    text.resize(start);
  } else {
    text.pop_back();
  }
}

std::string_view prefix(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < text.size(); ++n) i += step(text, i);
  return text.substr(0, i);
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t n = sequence(text, i, cp);
    if (n == 0) {
      ++i;
      continue;
    }
    const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
    if (!control) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace axle::utf8
