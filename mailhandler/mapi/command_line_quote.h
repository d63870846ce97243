// Carrying a text through a Windows command line as one argument.
#pragma once

#include <string>

namespace mailhandler {

// Escapes a text for use between a pair of double quotes, so that the C runtime and CommandLineToArgvW
// hand it back byte for byte as one argument: each double quote gets a backslash, a run of backslashes
// before a double quote or at the very end is doubled, and other backslashes stay as they are.
std::string EscapeForQuotedArgument(const std::string& text);

// The client's parameters for a compose request: the switch "-input", a blank and the quoted, escaped text.
std::string ClientInputParameters(const std::string& composeRequest);

}  // namespace mailhandler
