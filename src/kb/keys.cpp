#include "kb/keys.h"

#include <cstdlib>

namespace velm {

namespace {
// Built-in defaults. Files written with other keys cannot be read with these.
constexpr const char* kDefaultDatabaseKey = "q7#Lm2@Vx9!Rb4$Tk8%Wn3^Zc6&Hp1*J";  // 32
constexpr const char* kDefaultFreeTextKey = "F4r!t9Xe2#Vq7@Lm5";                 // 17
constexpr const char* kDefaultPictureKey = "P1c$8Rz3!Km6#Yt0Q";                  // 17

std::string keyFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
        return value;
    }
    return fallback;
}
}  // namespace

std::string databaseKey() { return keyFromEnvironment("VELM_DATABASE_KEY", kDefaultDatabaseKey); }
std::string freeTextKey() { return keyFromEnvironment("VELM_FREETEXT_KEY", kDefaultFreeTextKey); }
std::string pictureKey() { return keyFromEnvironment("VELM_PICTURE_KEY", kDefaultPictureKey); }

}  // namespace velm
