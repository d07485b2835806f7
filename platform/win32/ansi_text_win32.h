// The ANSI code page of the running system.
#pragma once

#include "platform/ansi_text.h"

namespace dormivo::platform {

class Win32AnsiText final : public AnsiText {
 public:
  std::string CharUpperBuffA(std::string text) const override;
  bool IsDBCSLeadByte(unsigned char byte) const override;
  bool WideCharToMultiByte(const std::u16string& text, std::string* ansi) const override;
  bool MultiByteToWideChar(const std::string& ansi, std::u16string* text) const override;
};

}  // namespace dormivo::platform
