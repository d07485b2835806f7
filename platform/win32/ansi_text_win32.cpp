/*
 * Converts and inspects text in the ANSI code page of the running system by forwarding to the
 * Windows calls, and ThisProcessCodePage hands out one shared instance. Each conversion calls
 * Windows twice: first to learn the output size, then to fill a buffer of that size, and reports
 * false when the text does not convert whole.
 */
#include "platform/win32/ansi_text_win32.h"

#include <windows.h>

namespace dormivo::platform {

// The text is taken by value and uppercased in place; empty text comes back unchanged without the
// call.
std::string Win32AnsiText::CharUpperBuffA(std::string text) const {
  if (!text.empty())
    ::CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

bool Win32AnsiText::IsDBCSLeadByte(unsigned char byte) const {
  return ::IsDBCSLeadByte(byte) != FALSE;
}

const AnsiText& ThisProcessCodePage() {
  static const Win32AnsiText codePage;
  return codePage;
}

}  // namespace dormivo::platform

namespace dormivo::platform {

bool Win32AnsiText::WideCharToMultiByte(const std::u16string& text, std::string* ansi) const {
  ansi->clear();
  if (text.empty())
    return true;
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  // UTF-8 as the ANSI code page writes every character; the call then takes no flags and no
  // default-character flag.
  const bool utf8 = ::GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* const used = utf8 ? nullptr : &usedDefault;
  const int size = ::WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, nullptr, used);
  if (size <= 0)
    return false;
  ansi->resize(static_cast<size_t>(size));
  // Reset so that only the filling call decides whether a default character was used.
  usedDefault = FALSE;
  const int written =
      ::WideCharToMultiByte(CP_ACP, flags, wide, length, ansi->data(), size, nullptr, used);
  if (written != size)
    return false;
  // False also when some character had no form in the code page and was replaced, though `ansi`
  // then holds the converted text.
  return usedDefault == FALSE;
}

bool Win32AnsiText::MultiByteToWideChar(const std::string& ansi, std::u16string* text) const {
  text->clear();
  if (ansi.empty())
    return true;
  const int length = static_cast<int>(ansi.size());
  // MB_ERR_INVALID_CHARS makes a byte sequence invalid in the code page fail the call instead of
  // being replaced.
  const int size =
      ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, nullptr, 0);
  if (size <= 0)
    return false;
  text->resize(static_cast<size_t>(size));
  const int written = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length,
                                            reinterpret_cast<wchar_t*>(text->data()), size);
  if (written != size) {
    text->clear();
    return false;
  }
  return true;
}

}  // namespace dormivo::platform
