#pragma once

#include <QString>

namespace app {

// The form USERS.password keeps: lower-case hexadecimal MD5 (32 digits) of the password's bytes
// in the local 8-bit encoding. MD5 is weak, but existing station databases hold these digests
// and the login compares against them, so the column's form cannot change here.
QString passwordDigest(const QString& password);

} // namespace app
