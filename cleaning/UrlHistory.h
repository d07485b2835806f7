// The system's URL history object: the identifiers of its class and of the interface through
// which the cleaning stage clears it. The interface itself is declared by the COM layer that calls
// it (platform/win32/com_win32.cpp).
#pragma once

#include "platform/com.h"

namespace dormivo {

// The URL history class {3C374A40-BAE4-11CF-BF7D-00AA006946EE}.
inline constexpr platform::Guid kClsidCUrlHistory = {
    0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};

// IUrlHistoryStg2 {AFA0DC11-C313-11D0-831A-00C04FD5AE38}.
inline constexpr platform::Guid kIidIUrlHistoryStg2 = {
    0xAFA0DC11, 0xC313, 0x11D0, {0x83, 0x1A, 0x00, 0xC0, 0x4F, 0xD5, 0xAE, 0x38}};

}  // namespace dormivo
