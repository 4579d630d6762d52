#pragma once

#include <QString>

namespace app {

// USERS.password holds one of two forms:
// - the station's original one: lower-case hexadecimal MD5 (32 digits) of the password's bytes
//   in the local 8-bit encoding. Unsalted and fast, so a copied database file gives the
//   passwords away; it is still accepted because existing station databases hold it.
// - the current one: "pbkdf2-sha256$<iterations>$<salt>$<key>", PBKDF2-HMAC-SHA256 of the
//   password's UTF-8 bytes with a random 16-byte salt, salt and 32-byte key in base64. Every
//   password that is stored new or changed gets this form.
inline constexpr const char* kPasswordHashPrefix = "pbkdf2-sha256$";
inline constexpr int kPasswordHashIterations = 100000;

// The original MD5 form.
QString md5PasswordDigest(const QString& password);

// The current form, with a fresh salt: two calls with the same password give different texts.
QString hashPassword(const QString& password);

// Does the typed password match the stored text (either form)? A stored text of neither form
// matches nothing.
bool passwordMatches(const QString& stored, const QString& password);

// A stored text that should be replaced by hashPassword() once the password is known again
// (at the next successful login): the MD5 form, or the current form with fewer iterations.
bool passwordNeedsRehash(const QString& stored);

} // namespace app
