// The system's ANSI code page, for the few places where its rules matter: letter case of section
// and key names, and which bytes lead a double-byte character on the command line.
#pragma once

#include <string>

namespace dormivo::platform {

class AnsiText {
 public:
  virtual ~AnsiText() = default;
  // The text upper-cased by the rules of the code page (CharUpperBuffA).
  virtual std::string CharUpperBuffA(std::string text) const = 0;
  // Whether the byte leads a double-byte character (IsDBCSLeadByte).
  virtual bool IsDBCSLeadByte(unsigned char byte) const = 0;
  // The text in the code page (WideCharToMultiByte with WC_NO_BEST_FIT_CHARS): true when every
  // character was written as itself, false when one had to be replaced (by "?") because the code
  // page lacks it, or the conversion failed. This one writes the characters up to U+007F as
  // themselves and every other one as "?", as a code page that holds only ASCII would.
  virtual bool WideCharToMultiByte(const std::u16string& text, std::string* ansi) const;
  // The text read from the code page (MultiByteToWideChar with MB_ERR_INVALID_CHARS): true when
  // every byte was read, false when one is no character of the code page or the conversion
  // failed. This one reads the bytes up to 0x7F as themselves and fails on any other.
  virtual bool MultiByteToWideChar(const std::string& ansi, std::u16string* text) const;
};

// A single-byte code page whose letters are those of ASCII: what the core falls back to, and what
// the tests and fuzz targets use.
class AsciiText final : public AnsiText {
 public:
  std::string CharUpperBuffA(std::string text) const override;
  bool IsDBCSLeadByte(unsigned char) const override { return false; }
};

// The code page of the running process. The platform layer that is linked in defines it: the
// system's ANSI code page on Windows, AsciiText for the native tests.
const AnsiText& ThisProcessCodePage();

}  // namespace dormivo::platform
