// The stand-in host's mail object, handed to the filter plug-in: named exports to make one, fill its
// fields and see how the plug-in called it. Link the target `Oskenar`.
#pragma once

#include "host/oskenar_test_api.h"

#include <cstdint>

// Opaque to tests: pass it to the plug-in as the host's mail pointer.
struct OskenarTestMail;

// A new mail with no fields (every field answers null) and the time 0. Free it with OskenarDeleteTestMail.
OSKENAR_TEST_API OskenarTestMail* OskenarNewTestMail();
OSKENAR_TEST_API void OskenarDeleteTestMail(OskenarTestMail* mail);
// Sets a text field; a null text makes the field answer null again.
OSKENAR_TEST_API void OskenarTestMailSetText(OskenarTestMail* mail, const char* field, const char* text);
// Sets what the mail answers for its number fields ("time": seconds since 1970 UTC).
OSKENAR_TEST_API void OskenarTestMailSetInt(OskenarTestMail* mail, int32_t value);
// Calls of the text operation (slot 5) and of the number operation (slot 6) so far.
OSKENAR_TEST_API int OskenarTestMailTextCalls(OskenarTestMail* mail);
OSKENAR_TEST_API int OskenarTestMailIntCalls(OskenarTestMail* mail);
// Calls of the five operations before them, which the plug-in must never make (slots 0 to 4).
OSKENAR_TEST_API int OskenarTestMailOtherCalls(OskenarTestMail* mail);
