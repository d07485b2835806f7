#include "platform/ansi_text.h"

namespace dormivo::platform {

// The native tests' process runs on a single-byte code page; a test that needs another passes it.
const AnsiText& ThisProcessCodePage() {
  static const AsciiText codePage;
  return codePage;
}

}  // namespace dormivo::platform
