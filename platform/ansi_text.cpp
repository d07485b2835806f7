/*
 * The fallback conversions and upper-casing treat only ASCII, below 0x80, as text: other
 * characters become "?" when written, and reading such a byte fails.
 */
#include "platform/ansi_text.h"

namespace dormivo::platform {

bool AnsiText::WideCharToMultiByte(const std::u16string& text, std::string* ansi) const {
  ansi->clear();
  bool whole = true;
  for (const char16_t c : text) {
    const bool ascii = c < 0x80;
    ansi->push_back(ascii ? static_cast<char>(c) : '?');
    // One replaced character makes the result false, but the rest are still written.
    whole = whole && ascii;
  }
  return whole;
}

bool AnsiText::MultiByteToWideChar(const std::string& ansi, std::u16string* text) const {
  text->clear();
  for (const char c : ansi) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // A failed read leaves the output empty, not a partial prefix.
      text->clear();
      return false;
    }
    text->push_back(static_cast<char16_t>(byte));
  }
  return true;
}

std::string AsciiText::CharUpperBuffA(std::string text) const {
  for (char& c : text) {
    // Only a to z change; bytes from 0x80 up stay as they are.
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace dormivo::platform
