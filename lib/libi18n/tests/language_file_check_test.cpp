// The installation's language file against the sources: every key the code hands to the
// translator has a text, and the file loads the way start-up loads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "key_scanner.h"
#include "kmtutils/encoding.h"
#include "libi18n/message_translator.h"
#include "testsupport/scratch_folder.h"

namespace {

using libi18n_tests::KeyUses;

const std::filesystem::path kSourceRoot = TESSALY_SOURCE_ROOT;
// Built from kSourceRoot, which must stay above it: constants in one source file are initialised
// in the order they are written.
const std::filesystem::path kLanguageFile = kSourceRoot / "lng" / "language.xml";

// The keys of uses that the translator cannot answer, with where each is used.
std::vector<std::string> MissingKeys(const KeyUses& uses, const libi18n::CMessageTranslator& translator)
{
  std::vector<std::string> missing;
  // The map is sorted by key, so the result comes in key order and a test can compare it with a
  // fixed list.
  for (const auto& [key, where] : uses) {
    if (!translator.HasMessage(kmtutils::Utf8ToWString(key)))
      missing.push_back(key + " (" + where + ")");
  }
  return missing;
}

TEST(LanguageFileCheck, ScannerFindsKeyLiteralsAndCallArguments)
{
  // The lower case key is found only because it is an argument of HasTranslation. The last three
  // lines must give nothing: a narrow string, a literal that ends in an underscore and one without
  // any underscore.
  const std::string source =
      "auto a = TextOrKey(L\"IDS_WIDTH_IS_INVALID\");\n"
      "auto b = libi18n::TranslateString( L\"FLASH_VERSION_8\");\n"
      "if (HasTranslation(L\"lower_case key\")) {}\n"
      "const Row rows[] = {{IDC_OK, L\"IDC_BUTTON_OK\"},\n"
      "                    {IDC_X, L\"IDS_2\"}};\n"
      "auto narrow = \"IDS_NARROW_TEXT\";\n"
      "auto prefix = L\"IDS_WORDEXPT_\";\n"
      "auto other = L\"IDSX\";\n";
  KeyUses keys;
  libi18n_tests::ScanKeys(source, "a.cpp", keys);
  const KeyUses expected = {
      {"IDS_WIDTH_IS_INVALID", "a.cpp:1"}, {"FLASH_VERSION_8", "a.cpp:2"}, {"lower_case key", "a.cpp:3"},
      {"IDC_BUTTON_OK", "a.cpp:4"},        {"IDS_2", "a.cpp:5"},
  };
  EXPECT_EQ(keys, expected);
}

TEST(LanguageFileCheck, AKeyMissingFromTheLanguageFileIsReported)
{
  testsupport::ScratchFolder tree;
  tree.write("lib/one/src/one.cpp", "f(L\"IDS_PRESENT\");\nf(L\"IDS_ABSENT\");\n");
  tree.write("app/Tessaly/shell/two.h", "\n\nTranslateString(L\"IDS_TEXT_MISSING\");\n");
  // This file and the next hold keys that the language file lacks too, so scanning either would
  // add an entry to the report.
  tree.write("lib/one/tests/one_test.cpp", "f(L\"IDS_ONLY_IN_TESTS\");\n");
  tree.write("lib/one/src/notes.txt", "L\"IDS_NOT_SOURCE\"\n");
  const auto language = tree.write("language.xml",
      "<language><messages><message id=\"IDS_PRESENT\">here</message></messages></language>");
  const auto translator = libi18n::CreateMessageTranslator(language.wstring());
  ASSERT_TRUE(translator);

  const std::vector<std::string> expected = {"IDS_ABSENT (lib/one/src/one.cpp:2)",
                                             "IDS_TEXT_MISSING (app/Tessaly/shell/two.h:3)"};
  EXPECT_EQ(MissingKeys(libi18n_tests::ScanSourceTree(tree.path()), *translator), expected);
}

TEST(LanguageFileCheck, EveryKeyOfTheSourcesHasATextInTheLanguageFile)
{
  const auto translator = libi18n::CreateMessageTranslator(kLanguageFile.wstring());
  ASSERT_TRUE(translator) << kLanguageFile << " does not load";

  const KeyUses uses = libi18n_tests::ScanSourceTree(kSourceRoot);
  // The message catalogues' keys are in the sources, so an empty scan means a broken scanner.
  ASSERT_EQ(uses.count("IDS_SPECIFY_FOLDER"), 1u);
  // HasMessage accepts an entry with an empty text, so the loop below checks the texts as well.
  EXPECT_EQ(MissingKeys(uses, *translator), std::vector<std::string>());
  for (const auto& [key, where] : uses)
    EXPECT_FALSE(translator->GetMessage(kmtutils::Utf8ToWString(key)).empty()) << key << " has an empty text";
}

TEST(LanguageFileCheck, EntriesAreInIdOrder)
{
  const std::string text = testsupport::ScratchFolder::read(kLanguageFile);
  // Ids are taken from the raw text because the order in the file matters here. An entry is seen
  // only when id is its first attribute.
  const std::regex id(R"re(<message\s+id="([^"]*)")re");
  std::vector<std::string> ids;
  for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it)
    ids.push_back((*it)[1].str());
  ASSERT_FALSE(ids.empty());
  // The strict comparison also rejects a repeated id. Characters compare by value, so an
  // underscore sorts after the capitals: IDS_AB comes before IDS_A_B.
  for (std::size_t i = 1; i < ids.size(); ++i)
    EXPECT_LT(ids[i - 1], ids[i]) << "entry " << i;
}

}  // namespace
