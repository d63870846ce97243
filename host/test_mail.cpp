// The host's mail object as the stand-in host lays it out: five operations of the host's own, then the
// text lookup (slot 5) and the number lookup (slot 6). The table is declared here, not shared with the
// plug-in, so a plug-in that calls the wrong slot is caught by the counters.
#include "host/test_mail.h"

#include <map>
#include <string>

namespace {

class HostMailTable {
 public:
  virtual void Slot0() { ++otherCalls; }
  virtual void Slot1() { ++otherCalls; }
  virtual void Slot2() { ++otherCalls; }
  virtual void Slot3() { ++otherCalls; }
  virtual void Slot4() { ++otherCalls; }

  virtual const char* GetTextValue(const char* field) {
    ++textCalls;
    if (field == nullptr) return nullptr;
    const auto found = texts.find(field);
    return found == texts.end() ? nullptr : found->second.c_str();
  }

  virtual int32_t GetIntValue(const char* field) {
    ++intCalls;
    return intValue;
  }

  std::map<std::string, std::string> texts;
  int32_t intValue = 0;
  int textCalls = 0;
  int intCalls = 0;
  int otherCalls = 0;

 protected:
  ~HostMailTable() = default;
};

}  // namespace

struct OskenarTestMail final : HostMailTable {};

OSKENAR_TEST_API OskenarTestMail* OskenarNewTestMail() { return new OskenarTestMail(); }

OSKENAR_TEST_API void OskenarDeleteTestMail(OskenarTestMail* mail) { delete mail; }

OSKENAR_TEST_API void OskenarTestMailSetText(OskenarTestMail* mail, const char* field, const char* text) {
  if (mail == nullptr || field == nullptr) return;
  if (text == nullptr) {
    mail->texts.erase(field);
  } else {
    mail->texts[field] = text;
  }
}

OSKENAR_TEST_API void OskenarTestMailSetInt(OskenarTestMail* mail, int32_t value) {
  if (mail != nullptr) mail->intValue = value;
}

OSKENAR_TEST_API int OskenarTestMailTextCalls(OskenarTestMail* mail) { return mail ? mail->textCalls : 0; }
OSKENAR_TEST_API int OskenarTestMailIntCalls(OskenarTestMail* mail) { return mail ? mail->intCalls : 0; }
OSKENAR_TEST_API int OskenarTestMailOtherCalls(OskenarTestMail* mail) { return mail ? mail->otherCalls : 0; }
