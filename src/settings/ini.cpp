#include "settings/ini.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace kova::settings {

namespace {

// One line of the text: its content [begin, end) without the line end, and
// where the next line starts.
struct Line {
  size_t begin;
  size_t end;
  size_t next;
};

// A bare word without '=' counts as a Key too, and so does a line starting with ';', whose
// semicolon becomes part of the name.
enum class LineKind { Blank, Section, Key };

// What a line holds: a section header's name, or a key and its value.
struct LineContent {
  LineKind kind;
  Span name;
  Span value;
  bool hasEquals;  // "key=value" rather than a bare word
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// Folds ASCII letters only; other bytes must match exactly. Hashing and comparing both go through
// here, so names that compare equal also hash equal.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  // The size test has to come first, because this form of std::equal reads as many characters from
  // b as a holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// FNV-1a over both names in lower case, a line break between them.
uint64_t NameHash(std::string_view section, std::string_view key) {
  uint64_t hash = 0xCBF29CE484222325;
  const auto add = [&hash](char c) {
    // The cast keeps bytes above 0x7F from being sign-extended where char is signed, which would
    // change the hash.
    hash = (hash ^ static_cast<uint8_t>(Lower(c))) * 0x100000001B3;
  };
  for (char c : section) add(c);
  // Without a separator, "ab" + "c" and "a" + "bc" would hash alike. Names read from a line cannot
  // contain a line break.
  add('\n');
  for (char c : key) add(c);
  return hash;
}

std::string LowerName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

std::string_view View(std::string_view text, Span span) {
  return text.substr(span.offset, span.length);
}

Line LineAt(std::string_view text, size_t begin) {
  const size_t newline = text.find('\n', begin);
  Line line = {begin, newline == std::string_view::npos ? text.size() : newline, 0};
  // For a begin inside the text, next is always greater than begin, which is what ends the
  // callers' loops.
  line.next = newline == std::string_view::npos ? text.size() : newline + 1;
  // The test against begin keeps an empty line from looking at the character before it.
  if (line.end > begin && text[line.end - 1] == '\r') --line.end;
  return line;
}

// [begin, end) without blanks at either side.
Span Trimmed(std::string_view text, size_t begin, size_t end) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return {begin, end - begin};
}

LineContent ReadLine(std::string_view text, const Line &line) {
  const Span content = Trimmed(text, line.begin, line.end);
  const size_t begin = content.offset;
  const size_t end = content.offset + content.length;
  if (content.length == 0) return {LineKind::Blank, {begin, 0}, {begin, 0}, false};
  if (text[begin] == '[') {
    // The search stops at this line's end, so a missing ']' cannot pair with one further down. The
    // name then runs to the end of the line; text after a found ']' is ignored.
    const size_t close = text.substr(0, end).find(']', begin + 1);
    const size_t nameEnd = close == std::string_view::npos ? end : close;
    return {LineKind::Section, Trimmed(text, begin + 1, nameEnd), {end, 0}, false};
  }
  const size_t equals = text.substr(0, end).find('=', begin);
  if (equals == std::string_view::npos) return {LineKind::Key, content, {end, 0}, false};
  return {LineKind::Key, Trimmed(text, begin, equals), Trimmed(text, equals + 1, end), true};
}

// Where the lines start: after the UTF-8 byte-order mark that editors such
// as Notepad put at the start of a file they save as UTF-8. The mark is no
// part of the first line (it would hide a section header there) and stays
// in the text, so that a write keeps it.
size_t FirstLine(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// The line end the file already uses; CRLF, as the Windows profile writer
// does, for a file that has none yet.
std::string_view LineEnd(std::string_view text) {
  const size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return "\r\n";
  return newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

Document Parse(std::string text) {
  Document document = {std::move(text), {}};
  const std::string_view view = document.text;
  std::unordered_set<std::string> sectionsSeen;
  Span section = {0, 0};
  bool counts = false;  // in the first section of its name
  for (size_t at = FirstLine(view); at < view.size();) {
    const Line line = LineAt(view, at);
    at = line.next;
    const LineContent content = ReadLine(view, line);
    if (content.kind == LineKind::Section) {
      section = content.name;
      counts = sectionsSeen.insert(LowerName(View(view, section))).second;
    } else if (content.kind == LineKind::Key && counts) {
      const uint64_t hash = NameHash(View(view, section), View(view, content.name));
      document.entries.push_back({hash, section, content.name, content.value});
    }
  }
  std::stable_sort(document.entries.begin(), document.entries.end(),
                   [](const Entry &a, const Entry &b) { return a.hash < b.hash; });
  return document;
}

// The view returned points into document.text and is valid only while the document lives
// unchanged. A key present without a value gives an empty view, not nullopt.
std::optional<std::string_view> Find(const Document &document, std::string_view section,
                                     std::string_view key) {
  const std::string_view text = document.text;
  const uint64_t hash = NameHash(section, key);
  const auto first =
      std::lower_bound(document.entries.begin(), document.entries.end(), hash,
                       [](const Entry &entry, uint64_t value) { return entry.hash < value; });
  for (auto entry = first; entry != document.entries.end() && entry->hash == hash; ++entry) {
    // Different names may share a hash, so the names themselves decide.
    if (!SameName(View(text, entry->section), section) || !SameName(View(text, entry->key), key)) {
      continue;
    }
    std::string_view value = View(text, entry->value);
    // Strips one matching pair of quotes; the size test keeps a lone quote character from serving
    // as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return std::nullopt;
}

// Reads leading digits and ignores what follows, so "12abc" gives 12. Text with no digit after the
// optional sign gives the fallback.
int32_t ParseInteger(std::string_view text, int32_t fallback) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t magnitude = 0;
  const size_t firstDigit = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Unsigned arithmetic makes overlong numbers wrap modulo 2^32 instead of overflowing:
    // "4294967295" ends up as -1.
    magnitude = magnitude * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  if (i == firstDigit) return fallback;
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

int32_t ReadInteger(const Document &document, std::string_view section, std::string_view key,
                    int32_t fallback) {
  const std::optional<std::string_view> value = Find(document, section, key);
  return value ? ParseInteger(*value, fallback) : fallback;
}

void ReadText(const Document &document, std::string_view section, std::string_view key,
              std::string_view fallback, char *dest, size_t size) {
  if (size == 0) return;
  const std::string_view value = Find(document, section, key).value_or(fallback);
  // One byte is kept for the terminating zero, so a longer value is cut to size - 1 characters.
  const size_t length = std::min(value.size(), size - 1);
  std::memcpy(dest, value.data(), length);
  dest[length] = '\0';
}

void SetValue(std::string &text, std::string_view section, std::string_view key,
              std::string_view value) {
  std::string line(key);
  line += '=';
  line.append(value);
  // A line break would end the value early and turn the rest into lines of
  // their own, possibly section headers.
  std::replace_if(
      line.begin() + static_cast<std::ptrdiff_t>(key.size()), line.end(),
      [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const std::string_view lineEnd = LineEnd(text);

  const size_t firstLine = FirstLine(text);
  bool inSection = false;
  size_t insertAt = 0;  // after the last non-blank line of the section
  for (size_t at = firstLine; at < text.size();) {
    const Line current = LineAt(text, at);
    at = current.next;
    const LineContent content = ReadLine(text, current);
    if (content.kind == LineKind::Section) {
      if (inSection) break;  // the next section: the key is not there
      inSection = SameName(View(text, content.name), section);
      insertAt = current.next;
    } else if (inSection && content.kind == LineKind::Key) {
      if (SameName(View(text, content.name), key)) {
        // Keep the key as the file spells it; replace what follows it.
        const size_t keyEnd = content.name.offset + content.name.length;
        const size_t from = content.hasEquals ? text.find('=', keyEnd) + 1 : keyEnd;
        text.replace(from, current.end - from,
                     line.substr(key.size() + (content.hasEquals ? 1 : 0)));
        return;
      }
      insertAt = current.next;
    }
  }

  if (!inSection) {
    if (text.size() > firstLine && text.back() != '\n') text += lineEnd;
    text += '[';
    text.append(section);
    text += ']';
    text += lineEnd;
    text += line;
    text += lineEnd;
    return;
  }
  if (insertAt == text.size() && !text.empty() && text.back() != '\n') {
    // The section's last line ends the file without a line end.
    text += lineEnd;
    text += line;
    return;
  }
  line += lineEnd;
  text.insert(insertAt, line);
}

}  // namespace kova::settings
