#pragma once
// The text of the watch window: a header that counts the candidates, then one line per
// candidate with its score and name.

#include <cstdint>
#include <string>
#include <vector>

namespace velm {

// `updated` selects the "updated" wording (the window has been written before since
// the screen opened or "&Go" was pressed). No candidate gives an empty text.
std::string watchWindowText(const std::vector<std::string>& names,
                            const std::vector<std::int16_t>& scores, bool updated);

} // namespace velm
