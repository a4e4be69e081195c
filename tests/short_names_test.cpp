// The 8.3 aliases: the rules over sorted host names, valid short names, and
// aliases that stay stable and resolve back on fixture trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_services.h"
#include "platform/posix/dos_view.h"
#include "tests/dos_view_listing.h"
#include "tests/support/fixture_tree.h"

namespace {

using namespace dos_view_testing;

TEST(DosAliases, AssignedOverSortedHostNames) {
  struct Case {
    std::vector<std::string> hostNames;  // ascending byte order
    std::vector<std::string> aliases;
  };
  const Case cases[] = {
      {{"NOTES.TXT", "readme.txt"}, {"NOTES.TXT", "README.TXT"}},
      {{"Annual Report 1997.doc", "Annual Report 1998.doc"}, {"ANNUAL~1.DOC", "ANNUAL~2.DOC"}},
      // The upper-case name is reserved before its lower-case twin.
      {{"README.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
      {{".profile"}, {"PROFIL~1"}},
      {{"a+b=c;d.txt", "my file.txt"}, {"A_B_C_~1.TXT", "MYFILE~1.TXT"}},
      {{"archive.tar.gz", "x.y.z"}, {"ARCHIV~1.GZ", "X~1.Z"}},
      // Characters a batch file would act on never reach a short name;
      // the other characters of FAT short names stay.
      {{"100%.txt", "a^b&c!(1)"}, {"100_~1.TXT", "A_B_C!~1"}},
      {{"$TMP", "A!B", "a#b'c@d.{x}", "x`(y)~z"}, {"$TMP", "A!B", "A#B'C@D.{X}", "X`(Y)~Z"}},
      // Letters above 127 stay, upper-cased where the page has the capital.
      {{"...", "caf\xc3\xa9.txt"}, {"_~1", "CAF\x90.TXT"}},
      {{"na\xc3\xafve file.txt",
        "\xc3\x9c"
        "BER.TXT",
        "\xc3\xbc"
        "ber.txt"},
       {"NA_VEF~1.TXT",
        "\x9a"
        "BER.TXT",
        "\x9a"
        "BER~1.TXT"}},
      {{"\xc3\xa7\xc3\xb1\xcf\x83\xc3\x9f", "\xe2\x94\x80"}, {"\x80\xa5\xe4_~1", "_~1"}},
      {{"toolongname.txt"}, {"TOOLON~1.TXT"}},
      // An existing name that looks like a generated one keeps it; the
      // generated one moves on.
      {{"ANNUAL~1.DOC", "Annual Report 1997.doc"}, {"ANNUAL~1.DOC", "ANNUAL~2.DOC"}},
      // A device name is never an alias, whatever its case and extension:
      // DOS would open the device instead of the file. Only the base
      // before the first dot counts, and COM10 or LPT0 is no device.
      {{"NUL.TXT", "aux", "clock$", "com1", "com10", "con", "lpt0", "lpt1.txt", "lpt1.txt.bak", "nul.txt",
        "prn", "prn.dat"},
       {"NUL~1.TXT", "AUX~1", "CLOCK$~1", "COM1~1", "COM10", "CON~1", "LPT0", "LPT1~1.TXT", "LPT1~1.BAK",
        "NUL~2.TXT", "PRN~1", "PRN~1.DAT"}},
      {{"CONFIG$.SYS", "EMMXXXX0", "NUL~1", "XmsXxxX0.x", "nul", "nul ", "nul."},
       {"CONFIG~1.SYS", "EMMXXX~1", "NUL~1", "XMSXXX~1.X", "NUL~2", "NUL~3", "NUL~4"}},
      // Once ~9 is used, the base gives up one more character.
      {{"longname 1", "longname 10", "longname 2", "longname 3", "longname 4", "longname 5", "longname 6",
        "longname 7", "longname 8", "longname 9"},
       {"LONGNA~1", "LONGNA~2", "LONGNA~3", "LONGNA~4", "LONGNA~5", "LONGNA~6", "LONGNA~7", "LONGNA~8",
        "LONGNA~9", "LONGN~10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostNames.front());
    EXPECT_EQ(dos::view::assignAliases(c.hostNames), c.aliases);
  }
}

TEST(DosAliases, UniqueForManyNamesSharingOneBasis) {
  std::vector<std::string> hostNames;
  for (int i = 0; i < 3000; ++i) hostNames.push_back("Report " + std::to_string(100000 + i) + ".doc");
  hostNames.push_back("REPORT~1.DOC");
  std::sort(hostNames.begin(), hostNames.end());
  const auto aliases = dos::view::assignAliases(hostNames);
  std::vector<std::string> sorted = aliases;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (const std::string& a : aliases) EXPECT_TRUE(dos::view::isValidShortName(a)) << a;
  // The existing REPORT~1.DOC sorts first; every long name then takes the
  // smallest free tail, before and after the names outgrow a short list.
  EXPECT_EQ(aliases[0], "REPORT~1.DOC");
  for (size_t k = 1; k < aliases.size(); ++k) {
    const std::string tail = "~" + std::to_string(k + 1);
    ASSERT_EQ(aliases[k], std::string("REPORT").substr(0, 8 - tail.size()) + tail + ".DOC") << k;
  }
}

// The generator as it was before its tails were keyed by the cut prefix:
// the same rules, a tail counter per full basis name. Slow where many bases
// share a prefix, and the reference for what the aliases must stay.
// (Its characters are those of shortNameChar, since aliases keep the
// characters valid in FAT short names.)
namespace probing_generator {

std::string basisChars(std::string_view part, size_t limit) {
  std::string out;
  for (const char c : part) {
    if (out.size() == limit) break;
    const char shortForm = dos::view::shortNameChar(c);
    out.push_back(shortForm ? shortForm : '_');
  }
  return out;
}

bool hasHighByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::vector<std::string> assignAliases(const std::vector<std::string>& names) {
  const size_t n = names.size();
  std::vector<std::string> aliases(n);
  std::unordered_set<std::string> taken;
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = names[i - 1] < names[i];
  for (size_t i = 0; i < n; ++i) {
    const std::string form = cp437::fromHost(names[i]);
    if (!cp437::convertsLosslessly(names[i]) || !dos::view::isValidShortName(form) ||
        dos::view::isDeviceName(form))
      continue;
    aliases[i] = form;
    if (!sorted || form.find('~') != std::string::npos || hasHighByte(form)) taken.insert(form);
  }
  const auto isHostName = [&](const std::string& candidate) {
    return sorted && !hasHighByte(candidate) && std::binary_search(names.begin(), names.end(), candidate);
  };
  for (size_t i = 0; i < n; ++i) {
    const std::string form = cp437::fromHost(names[i]);
    if (!aliases[i].empty() || !cp437::convertsLosslessly(names[i]) || form.size() > 12) continue;
    std::string upper;
    for (const char c : form) upper.push_back(c == '.' ? '.' : dos::view::shortNameChar(c));
    if (upper.find('\0') != std::string::npos || !dos::view::isValidShortName(upper) ||
        dos::view::isDeviceName(upper) || isHostName(upper) || taken.count(upper))
      continue;
    aliases[i] = upper;
    taken.insert(upper);
  }
  std::unordered_map<std::string, unsigned> nextTail;
  for (size_t i = 0; i < n; ++i) {
    if (!aliases[i].empty()) continue;
    std::string name;
    for (const char c : cp437::fromHost(names[i]))
      if (c != ' ') name.push_back(c);
    name.erase(0,
               name.find_first_not_of('.') == std::string::npos ? name.size() : name.find_first_not_of('.'));
    const size_t first = name.find('.');
    const size_t last = name.rfind('.');
    std::string base = basisChars(std::string_view(name).substr(0, first), 8);
    const std::string ext =
        last == std::string::npos ? std::string() : basisChars(std::string_view(name).substr(last + 1), 3);
    if (base.empty()) base = "_";
    unsigned& tail = nextTail.emplace(base + "." + ext, 1).first->second;
    for (;; ++tail) {
      const std::string tailText = "~" + std::to_string(tail);
      std::string candidate = base.substr(0, 8 - tailText.size()) + tailText;
      if (!ext.empty()) candidate += "." + ext;
      if (taken.insert(candidate).second) {
        aliases[i] = candidate;
        ++tail;
        break;
      }
    }
  }
  return aliases;
}

}  // namespace probing_generator

// A reproducible stream of numbers for generated name tables.
struct NameDice {
  uint32_t state;
  uint32_t next(uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  }
};

std::vector<std::string> sortedUnique(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

TEST(DosAliases, SameAsTheProbingGenerator) {
  std::vector<std::vector<std::string>> tables;
  // Bases that share a cut prefix, past ~9 and past ~99.
  for (const int count : {9, 10, 11, 99, 100, 101, 1000, 1200}) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "file-%06d.dat", i);
      names.push_back(text);
    }
    tables.push_back(names);
  }
  // Short bases, where the cut prefix is the whole base for several tail
  // lengths, beside long ones that share it.
  {
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) {
      names.push_back("ab cd " + std::to_string(i));
      names.push_back("abcd" + std::to_string(i) + " x.txt");
      names.push_back("abcdefghij" + std::to_string(i) + ".txt");
      names.push_back("abcdefghij" + std::to_string(i));
    }
    tables.push_back(sortedUnique(names));
  }
  // Runs of one base in many extensions, interleaved as byte order puts
  // them ("report 1.a", "report 1.b", "report 10.a", ...), past ~9 and ~99:
  // more extensions than the runs have places, so that they share some.
  {
    std::vector<std::string> names;
    for (int i = 0; i < 130; ++i)
      for (int e = 0; e < 20; ++e) names.push_back("report " + std::to_string(i) + ".x" + std::to_string(e));
    tables.push_back(sortedUnique(names));
    // One extension far ahead of the others in its tails.
    names.clear();
    for (int i = 0; i < 150; ++i) names.push_back("report " + std::to_string(i) + ".x0");
    for (int i = 0; i < 6; ++i)
      for (int e = 1; e < 20; ++e) names.push_back("report " + std::to_string(i) + ".x" + std::to_string(e));
    tables.push_back(sortedUnique(names));
  }
  // Existing names that look generated, in the middle of the tail ranges,
  // and names that upper-case onto one another.
  tables.push_back(sortedUnique({"FILE-0~1.DAT", "FILE-0~5.DAT", "FILE-~10.DAT", "FILE-~42.DAT",
                                 "FILE~100.DAT", "file-000001.dat", "file-000002.dat", "file-001001.dat",
                                 "README.TXT", "readme.txt", "Readme.txt", "read me.txt", "READ~1.TXT"}));
  {
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) names.push_back("file-" + std::to_string(1000 + i * 7) + ".dat");
    for (const char* taken : {"FILE-1~3.DAT", "FILE-1~9.DAT", "FILE-~11.DAT", "FILE-~15.DAT", "FILE-~99.DAT"})
      names.push_back(taken);
    tables.push_back(sortedUnique(names));
  }
  // Device names among names of the same bases that stand as they are or
  // look generated, so that the tails of devices and of long names meet.
  {
    std::vector<std::string> names;
    for (const char* base : {"nul", "NUL", "Con", "com1", "COM1", "lpt9", "prn", "clock$", "aux"})
      for (const char* rest : {"", ".txt", ".TXT", " x.txt", "~1.txt", "~1", "1", ".txt.bak", "."})
        names.push_back(std::string(base) + rest);
    tables.push_back(sortedUnique(names));
  }
  // Generated names of a small alphabet: dots, blanks, tildes, bytes above
  // 7Fh and case twins, so that bases, extensions and tails collide often.
  NameDice dice{12345};
  const std::string alphabet = "aAbB~ .-1_\xc3\xa9%";
  for (int table = 0; table < 20; ++table) {
    std::vector<std::string> names;
    const int count = 50 + static_cast<int>(dice.next(800));
    for (int i = 0; i < count; ++i) {
      std::string name;
      const uint32_t length = 1 + dice.next(14);
      while (name.size() < length) {
        const uint32_t pick = dice.next(static_cast<uint32_t>(alphabet.size()));
        name += alphabet[pick];
        if (static_cast<unsigned char>(alphabet[pick]) == 0xc3) name += '\xa9';
      }
      if (name.back() == '\xc3') name += '\xa9';
      names.push_back(name);
    }
    tables.push_back(sortedUnique(names));
  }
  for (size_t t = 0; t < tables.size(); ++t) {
    SCOPED_TRACE("table " + std::to_string(t) + " of " + std::to_string(tables[t].size()) + " names");
    const auto aliases = dos::view::assignAliases(tables[t]);
    EXPECT_EQ(aliases, probing_generator::assignAliases(tables[t]));
    // The one name that holds an alias is found from the names that could
    // compete for it alone.
    const std::vector<std::string_view> names(tables[t].begin(), tables[t].end());
    for (size_t i = 0; i < aliases.size(); i += 1 + aliases.size() / 200)
      ASSERT_EQ(dos::view::aliasOwner(names.data(), names.size(), aliases[i]), i) << aliases[i];
    for (const char* unknown : {"NOSUCH~1.TXT", "FILE-~999.DAT", "Q~Q", "lower"})
      EXPECT_EQ(dos::view::aliasOwner(names.data(), names.size(), unknown), names.size()) << unknown;
  }
}

TEST(DosAliases, SameAsTheProbingGeneratorForManyNamesOfOnePrefix) {
  std::vector<std::string> names;
  for (int i = 1; i <= 20000; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "file-%06d.dat", i);
    names.push_back(text);
  }
  names.push_back("FILE-0~3.DAT");
  names.push_back("FILE~123.DAT");
  names = sortedUnique(names);
  const auto aliases = dos::view::assignAliases(names);
  const auto expected = probing_generator::assignAliases(names);
  ASSERT_EQ(aliases.size(), expected.size());
  for (size_t i = 0; i < aliases.size(); ++i) ASSERT_EQ(aliases[i], expected[i]) << names[i];
}

TEST(DosAliases, ValidShortNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"NOTES.TXT", true},  {"A", true},          {"ABCDEFGH.IJK", true}, {"A~1.{}-", true},
      {"notes.txt", false}, {"ABCDEFGHI", false}, {"A.BCDE", false},      {"A.", false},
      {".A", false},        {"A.B.C", false},     {"A B", false},         {"A%B", false},
      {"A^B", false},       {"", false},          {"$TMP", true},         {"A!B.(#)", true},
      {"\x90T", true},      {"\x82T", false},     {"A&B", false},         {"A+B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos::view::isValidShortName(c.name), c.valid);
  }
}

TEST(DosAliases, DeviceNames) {
  struct Case {
    const char* name;
    bool device;
  };
  const Case cases[] = {
      {"NUL", true},        {"nul.txt", true},     {"Con.X.Y", true},  {"aux.", true},       {"PRN", true},
      {"CLOCK$", true},     {"config$.sys", true}, {"EMMXXXX0", true}, {"xmsxxxx0.A", true}, {"COM1", true},
      {"com9.bak", true},   {"LPT1", true},        {"lpt9", true},     {"COM0", false},      {"COM10", false},
      {"LPT", false},       {"LPT1X", false},      {"NULL", false},    {"NU", false},        {"CON~1", false},
      {".NUL", false},      {"xNUL.TXT", false},   {"CLOCK", false},   {"EMMXXXX", false},   {"", false},
      {"NUL~1.TXT", false}, {"A.NUL", false},      {"NUL .TXT", true}, {"COM\xb9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos::view::isDeviceName(c.name), c.device);
  }
}

TEST_F(FixtureDrive, AliasesAreStableAcrossRunsAndResolveBack) {
  const auto first = longList("C:\\*.*");
  dos::view::reload();
  const auto second = longList("C:\\*.*");
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(first[i].name);
    EXPECT_EQ(first[i].shortField, second[i].shortField);
    const std::string shortName = first[i].shortField.empty() ? first[i].name : first[i].shortField;
    // Each 8.3 name finds exactly its own host entry again.
    const auto again = longList("C:\\" + shortName);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].name, first[i].name);
  }
}

TEST_F(DosViewTest, HostNamesOfAnyBytes) {
  FixtureTree tree;
  const std::vector<std::string> hostNames = {"bad\xff\xfe.txt",
                                              "bad\x01\x02.txt",
                                              "Same.txt",
                                              "SAME.TXT",
                                              "same.txt",
                                              std::string(255, 'x'),
                                              "\xe2\x94\x80"
                                              "box",
                                              "ctl\x7f",
                                              "esc\x1b]0;title\x07"};
  // Each file's size tells which host file a search found.
  for (size_t i = 0; i < hostNames.size(); ++i) tree.file("c/dir/" + hostNames[i], i + 1);
  mapDrives("C=" + tree.path("c"));
  const auto listed = longList("C:\\DIR\\*.*");
  ASSERT_EQ(listed.size(), hostNames.size() + 2);
  std::vector<std::string> shortNames;
  for (const Listed& e : listed) {
    SCOPED_TRACE(e.name);
    for (const char c : e.name) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    EXPECT_NE(e.name.find_first_not_of('\x7f'), std::string::npos);
    EXPECT_LE(e.name.size(), 255u);
    const std::string shortName = e.shortField.empty() ? e.name : e.shortField;
    EXPECT_TRUE(shortName == "." || shortName == ".." || dos::view::isValidShortName(shortName)) << shortName;
    shortNames.push_back(shortName);
  }
  std::sort(shortNames.begin(), shortNames.end());
  EXPECT_EQ(std::adjacent_find(shortNames.begin(), shortNames.end()), shortNames.end());
  EXPECT_NE(byName(listed, std::string("\xc4") + "box"), nullptr);  // U+2500 is CP437 C4h
  EXPECT_NE(byName(listed, "esc_]0;title_"), nullptr);
  // Each entry resolves back to itself by its short name; a file made
  // through the view under that name truncates that very host file.
  for (const Listed& e : listed) {
    if (e.name == "." || e.name == "..") continue;
    const std::string shortName = e.shortField.empty() ? e.name : e.shortField;
    SCOPED_TRACE(shortName);
    const auto again = classicList("C:\\DIR\\" + shortName);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].size, e.size);
  }
  // Both bad names read "bad__.txt"; the first in byte order has ~1.
  const int handle = dos::createFile("C:\\DIR\\BAD__~1.TXT");
  ASSERT_GT(handle, 0);
  EXPECT_TRUE(dos::writeFile(handle, std::string(100, 'x').data(), 100));
  dos::closeFile(handle);
  for (const std::string& n : hostNames) {
    SCOPED_TRACE(n);
    struct stat st;
    ASSERT_EQ(stat(tree.path("c/dir/" + n).c_str(), &st), 0);
    EXPECT_EQ(st.st_size == 100, n == "bad\x01\x02.txt");
  }
}

}  // namespace
