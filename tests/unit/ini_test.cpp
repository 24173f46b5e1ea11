/*
 * Tests the reading and editing of INI text held in strings, from finding a value by section and
 * key to setting one in place. The reading tests parse a text into a document and query that,
 * while SetValue edits the text itself, so a document has to be parsed after the writes to show
 * them. The larger tests are tables of cases run through a loop. Their texts spell out CR and LF
 * because line ends are part of what is compared.
 */
#include "settings/ini.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace kova::test {
namespace {

// Copies the value into a string before the local document is destroyed, so the result does not
// depend on how long the document lives. An absent key stays distinct from an empty value: nullopt
// for the first, "" for the second.
std::optional<std::string> Lookup(const std::string &text, const char *section, const char *key) {
  const settings::Document document = settings::Parse(text);
  const std::optional<std::string_view> value = settings::Find(document, section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

// A file with the layouts a hand-edited or Windows-written file can have.
constexpr char kOddFile[] =
    "Loose=before any section\r\n"
    "; a comment line\r\n"
    "  [ Configuration ]  \r\n"
    "\r\n"
    "WindowModeNo = 3 \r\n"
    "\tDumpTexture\t=\t1\r\n"
    "NoEquals\r\n"
    "Empty=\r\n"
    "Quoted=\"a b\"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Twice=1=2\r\n"
    "[lf-section]\n"
    "key=lf\n"
    "KEY=second of the same name\n"
    "[Configuration]\r\n"
    "FullScreenNo=7\r\n"
    "[Unclosed\r\n"
    "a=unclosed\r\n"
    "[last]\r\n"
    "End=no line end";

TEST(IniRead, FindsValuesWhateverTheLayout) {
  struct Case {
    const char *section;
    const char *key;
    // nullopt demands that nothing is found. "" demands a key that exists without a value, as for
    // both "NoEquals" and "Empty=".
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"Configuration", "WindowModeNo", "3"},
      {"CONFIGURATION", "windowmodeno", "3"},  // names compare without case
      {"Configuration", "DumpTexture", "1"},   // tabs around name and value
      {"Configuration", "NoEquals", ""},
      {"Configuration", "Empty", ""},
      {"Configuration", "Quoted", "a b"},  // enclosing quotes removed
      {"Configuration", "Single", "x"},
      {"Configuration", "Half", "\"open"},
      {"Configuration", "Twice", "1=2"},  // the first '=' splits
      {"Configuration", "Loose", std::nullopt},
      {"Configuration", "; a comment line", std::nullopt},
      {"lf-section", "key", "lf"},  // LF line ends, first key of a name wins
      // Only the first section of a name is read, as it is the one written.
      {"Configuration", "FullScreenNo", std::nullopt},
      {"Unclosed", "a", "unclosed"},
      {"last", "End", "no line end"},
      {"missing", "End", std::nullopt},
  };
  for (const Case &c : cases) {
    // The file is parsed again for each row, so the order of rows does not matter.
    EXPECT_EQ(Lookup(kOddFile, c.section, c.key), c.value) << c.section << " / " << c.key;
  }
}

// Notepad and other editors start a file saved as UTF-8 with a byte-order
// mark; the first section must not disappear behind it.
TEST(IniRead, AByteOrderMarkDoesNotHideTheFirstSection) {
  // A hex escape runs on over each hex digit that follows it, so the mark must not be followed
  // directly by a digit or a letter from a to f in the same literal. Here '[' ends it.
  const std::string text = "\xEF\xBB\xBF[Configuration]\r\nWindowModeNo=5\r\n[B]\r\nx=1\r\n";
  EXPECT_EQ(Lookup(text, "Configuration", "WindowModeNo"), "5");
  EXPECT_EQ(Lookup(text, "B", "x"), "1");
  // Only at the very start is it a mark: elsewhere the bytes are text.
  EXPECT_EQ(Lookup("[A]\r\n\xEF\xBB\xBFk=1\r\n", "A", "k"), std::nullopt);
  // A text that is nothing but the mark has no section, and the lookup must report that plainly.
  EXPECT_EQ(Lookup("\xEF\xBB\xBF", "A", "k"), std::nullopt);
}

// Blanks and one sign may lead, then digits count up to the first other character, so "0x10" stops
// at the x and gives 0. Larger numbers wrap to 32 bits: 4294967295 is 2^32 - 1 and reads as -1,
// and 4294967296 reads as 0.
TEST(IniRead, IntegersReadLikeTheProfileIntegerReader) {
  struct Case {
    const char *text;
    int32_t value;
  };
  const Case cases[] = {
      {"12", 12},
      {"-1", -1},
      {"+7", 7},
      {"42abc", 42},
      {"  5", 5},
      {"abc", -99},
      {"", -99},
      {"-", -99},
      {"- 5", -99},
      {"0x10", 0},
      {"007", 7},
      {"4294967295", -1},
      {"2147483648", INT32_MIN},
      {"4294967296", 0},
      {"-2147483648", INT32_MIN},
  };
  for (const Case &c : cases) {
    // No row contains the text -99, so getting it back proves that the default was taken because
    // no digit was found.
    EXPECT_EQ(settings::ParseInteger(c.text, -99), c.value) << '"' << c.text << '"';
  }
  // The quotes are gone before the number is read; otherwise the default 0 would come back instead
  // of -4.
  const settings::Document document = settings::Parse("[s]\r\nq=\"-4\"\r\n");
  EXPECT_EQ(settings::ReadInteger(document, "s", "q", 0), -4);
  EXPECT_EQ(settings::ReadInteger(document, "s", "absent", 17), 17);
}

TEST(IniRead, TextIsCutToTheBufferAndFallsBackWhenAbsent) {
  const settings::Document document = settings::Parse("[s]\nlong=" + std::string(2000, 'c') + "\n");
  char buffer[1024];
  // The fill leaves no zero byte in the buffer, so the terminator after the 1023 kept characters
  // must come from ReadText.
  std::memset(buffer, 'x', sizeof buffer);
  settings::ReadText(document, "s", "long", "", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), std::string(1023, 'c'));
  // The buffer still holds the long run of 'c', so the fallback has to bring its own terminator.
  settings::ReadText(document, "s", "absent", "fallback", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "fallback");
}

// Each row compares the whole text, so a byte changed elsewhere fails too. A replacement keeps the
// line up to its '=' and swaps everything between that and the line end, blanks included: "Key =
// old  " becomes "Key =new".
TEST(IniWrite, ChangesOnlyWhatTheKeyNeeds) {
  struct Case {
    const char *name;
    std::string before;
    const char *section;
    const char *key;
    // CR and LF in a value turn into one space each, which is why "one\r\n[" is written as "one
    // [" with two spaces.
    const char *value;
    std::string after;
  };
  const Case cases[] = {
      {"replaced in place, the key's spelling and every other byte kept",
       "; c\r\n[A]\r\nKey = old  \r\nz=1\r\n\r\n[B]\r\nkey=2\r\n", "a", "KEY", "new",
       "; c\r\n[A]\r\nKey =new\r\nz=1\r\n\r\n[B]\r\nkey=2\r\n"},
      {"a bare word becomes a key with a value", "[A]\r\nflag\r\n", "A", "flag", "1",
       "[A]\r\nflag=1\r\n"},
      {"a new key follows the section's last line, before blank lines",
       "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\n", "A", "y", "2",
       "[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\n"},
      {"a new key in an empty section follows its header", "[A]\n[B]\nx=1\n", "A", "y", "2",
       "[A]\ny=2\n[B]\nx=1\n"},
      {"a new section goes at the end, in the file's LF line ends", "[A]\nx=1\n", "B", "y", "2",
       "[A]\nx=1\n[B]\ny=2\n"},
      {"an empty file gets CRLF line ends", "", "A", "x", "1", "[A]\r\nx=1\r\n"},
      {"a file without a final line end gets one before the new section", "[A]\r\nx=1", "B", "y",
       "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
      {"a key after a last line without line end", "[A]\r\nx=1", "A", "y", "2",
       "[A]\r\nx=1\r\ny=2"},
      {"the last key of the file, without line end, replaced", "[A]\r\nx=1", "A", "x", "22",
       "[A]\r\nx=22"},
      {"only the first section of a name is written", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", "A", "x", "3",
       "[A]\r\nx=3\r\n[a]\r\nx=2\r\n"},
      {"line breaks in a value cannot start new lines", "[A]\r\n", "A", "c",
       "one\r\n[uCodeCRC]\ntwo", "[A]\r\nc=one  [uCodeCRC] two\r\n"},
      // A byte-order mark stays at the start, and the section behind it is
      // the one written, not a second one of its name.
      {"behind a byte-order mark, the first section's key is replaced in place",
       "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", "2", "\xEF\xBB\xBF[A]\r\nx=2\r\n"},
      {"behind a byte-order mark, a new key joins the first section",
       "\xEF\xBB\xBF[A]\r\nx=1\r\n[B]\r\n", "A", "y", "2",
       "\xEF\xBB\xBF[A]\r\nx=1\r\ny=2\r\n[B]\r\n"},
      {"a file of only a byte-order mark gets its section right after it", "\xEF\xBB\xBF", "A", "x",
       "1", "\xEF\xBB\xBF[A]\r\nx=1\r\n"},
  };
  for (const Case &c : cases) {
    // SetValue edits the string it is given, and the rows are const, so it works on a copy.
    std::string text = c.before;
    settings::SetValue(text, c.section, c.key, c.value);
    EXPECT_EQ(text, c.after) << c.name;
  }
}

// Section B does not exist at first: the first call creates it and the third adds to it. A ';' or
// '=' inside a value must survive, as only the first '=' of a line splits it.
TEST(IniWrite, WrittenValuesReadBack) {
  std::string text = "[A]\r\nx=1\r\n";
  settings::SetValue(text, "B", "Comments", "free text; with = signs");
  settings::SetValue(text, "A", "x", "-1");
  settings::SetValue(text, "B", "UCode", "4");
  const settings::Document document = settings::Parse(text);
  EXPECT_EQ(settings::ReadInteger(document, "A", "x", 0), -1);
  EXPECT_EQ(settings::ReadInteger(document, "B", "UCode", 0), 4);
  EXPECT_EQ(settings::Find(document, "B", "Comments"), "free text; with = signs");
}

}  // namespace
}  // namespace kova::test
