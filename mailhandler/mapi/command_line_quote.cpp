#include "mailhandler/mapi/command_line_quote.h"

namespace mailhandler {

std::string EscapeForQuotedArgument(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size() + text.size() / 8 + 2);
  size_t backslashes = 0;  // the run of backslashes not yet written
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      escaped.append(2 * backslashes + 1, '\\');
    } else {
      escaped.append(backslashes, '\\');
    }
    escaped += c;
    backslashes = 0;
  }
  // The closing quote follows the text, so a trailing run is doubled as before any other quote.
  escaped.append(2 * backslashes, '\\');
  return escaped;
}

std::string ClientInputParameters(const std::string& composeRequest) {
  return "-input \"" + EscapeForQuotedArgument(composeRequest) + "\"";
}

}  // namespace mailhandler
