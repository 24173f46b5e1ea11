// Reading and writing INI text in the format of the Windows private-profile
// files: "[section]" lines, "key=value" lines, names compared without regard
// to case, CRLF or LF line ends. Writes change only the line of the key (or
// add one), so everything else in the file stays byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/settings.h"

namespace kova::settings {

Document Parse(std::string text);

// The value of the first key of that name in the first section of that
// name, without a pair of enclosing quotes; nothing when absent.
std::optional<std::string_view> Find(const Document &document, std::string_view section,
                                     std::string_view key);

// The profile integer reader: an optional sign and the decimal digits that
// follow it, wrapping like 32-bit arithmetic; fallback when there is no digit.
int32_t ParseInteger(std::string_view text, int32_t fallback);
int32_t ReadInteger(const Document &document, std::string_view section, std::string_view key,
                    int32_t fallback);
// Copies the value, or fallback when the key is absent, into dest, cut to
// size - 1 characters and zero-terminated.
void ReadText(const Document &document, std::string_view section, std::string_view key,
              std::string_view fallback, char *dest, size_t size);

// Sets a key: its line is rewritten in place when it exists, else the line
// is added after the last line of its section, else the section is added at
// the end of the text. A value cannot hold a line break: each CR or LF in it
// is written as a space.
void SetValue(std::string &text, std::string_view section, std::string_view key,
              std::string_view value);

}  // namespace kova::settings
