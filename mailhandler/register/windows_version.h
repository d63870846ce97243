// The one version question the registration asks.
#pragma once

namespace mailhandler {

// True on Windows 6.1 or later, answered by VerifyVersionInfoW, so that later versions that report
// themselves as 6.2 to programs without a manifest still pass.
bool IsWindows7OrGreater();

}  // namespace mailhandler
