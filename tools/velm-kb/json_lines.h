#pragma once
// One JSON object per line, keys in the order they are added. Strings must be UTF-8.

#include <string>
#include <string_view>

namespace velm::tool {

std::string jsonQuoted(std::string_view utf8);

class JsonObject {
  public:
    JsonObject& add(std::string_view key, std::string_view utf8);
    JsonObject& add(std::string_view key, const char* utf8) {
        return add(key, std::string_view(utf8));
    }
    JsonObject& add(std::string_view key, long long number);
    JsonObject& add(std::string_view key, int number) {
        return add(key, static_cast<long long>(number));
    }
    JsonObject& addNull(std::string_view key);
    // `json` is already a JSON value (an array or object).
    JsonObject& addRaw(std::string_view key, std::string_view json);

    // The object, without a line end.
    std::string text() const { return body_ + "}"; }

  private:
    void key(std::string_view name);
    std::string body_ = "{";
};

} // namespace velm::tool
