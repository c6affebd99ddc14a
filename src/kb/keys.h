#pragma once
// The three keys of VELM's files. Each has a built-in default and can be overridden
// by an environment variable (VELM_DATABASE_KEY, VELM_FREETEXT_KEY, VELM_PICTURE_KEY).
// Keys are never printed, logged or shown.

#include <string>

namespace velm {

std::string databaseKey();  // 32 printable characters by default
std::string freeTextKey();  // 17 printable characters by default
std::string pictureKey();   // 17 bytes by default

}  // namespace velm
