// The named virtual keys and the refused combinations. Both sets are fixed by the client's key handling:
// the cells offer only named keys, and the refused combinations are those the client reserves.
#include "plugins/hotkey/hotkey_table.h"

KeyNameMap MakeKeyNames() {
  KeyNameMap names{
      {13, "ENTER"}, {16, "SHIFT"}, {17, "CTRL"}, {46, "DELETE"}, {146, "="}, {186, ";"},
      {187, "+"},    {188, ","},    {189, "-"},   {190, "."},     {191, "/"}, {192, "`"},
      {219, "["},    {220, "\\"},   {221, "]"},   {222, "'"},
  };
  for (int32_t code = '0'; code <= '9'; ++code) names[code] = std::string(1, static_cast<char>(code));
  for (int32_t code = 'A'; code <= 'Z'; ++code) names[code] = std::string(1, static_cast<char>(code));
  for (int32_t n = 1; n <= 12; ++n) names[111 + n] = "F" + std::to_string(n);
  return names;
}

OccupiedKeySet MakeOccupiedKeys() {
  OccupiedKeySet keys{"F8", "F10", "CTRL+F10", "SHIFT+F10", "CTRL+SHIFT+F10", "CTRL+SHIFT+0"};
  static const char* const kPunctuation[] = {"`", "-", "+", "[", "]", "\\", ";", "'", ",", ".", "/"};
  for (const char* name : kPunctuation) {
    for (const char* prefix : {"CTRL+", "SHIFT+", "CTRL+SHIFT+"}) keys.insert(std::string(prefix) + name);
  }
  return keys;
}
