#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Length of the well-formed UTF-8 sequence at s[pos], or 0 when it is malformed; then
// `subpart` is the length of the maximal invalid subpart, which one U+FFFD replaces.
size_t SequenceAt(std::string_view s, size_t pos, size_t& subpart);

bool IsValid(std::string_view bytes);

// The bytes read as UTF-8; every malformed sequence (maximal invalid subpart) becomes U+FFFD,
// as the common decoders do, so what comes back is always valid UTF-8. A byte-order mark stays
// as the character U+FEFF.
std::string WithReplacement(std::string_view bytes);

}  // namespace engine::utf8
