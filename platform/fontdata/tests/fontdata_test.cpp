#include "fontdata/fontdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kWqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Only the fallback folders are visible, whatever the machine has installed.
class TestFontsEnvironment : public ::testing::Environment {
public:
  void SetUp() override { setenv("FONTCONFIG_FILE", TESSALY_TEST_FONTS_CONF, 1); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TestFontsEnvironment);

std::vector<unsigned char> ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The face index of a family inside a collection, as fontconfig's own query tool reports it.
int QueryFaceIndex(const std::string& file, const std::string& family)
{
  const std::string command = "fc-query -f '%{index}|%{family}\\n' '" + file + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return -1;
  std::array<char, 512> line{};
  while (fgets(line.data(), static_cast<int>(line.size()), pipe.get())) {
    std::string text(line.data());
    const auto bar = text.find('|');
    const auto comma = text.find_first_of(",\n", bar);
    if (bar != std::string::npos && text.substr(bar + 1, comma - bar - 1) == family) {
      return std::stoi(text.substr(0, bar));
    }
  }
  return -1;
}

struct StyleCase {
  const wchar_t* family;
  bool bold;
  bool italic;
  const char* file;
};

class FontDataStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(FontDataStyles, GivesTheBytesOfTheMatchingFile)
{
  const auto& c = GetParam();
  const auto data = fontdata::GetFontData(c.family, c.bold, c.italic);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->file, std::string(kDejaVu) + c.file);
  EXPECT_EQ(data->bytes, ReadFile(std::string(kDejaVu) + c.file));
  EXPECT_EQ(data->face_index, 0);
}

INSTANTIATE_TEST_SUITE_P(DejaVuSans, FontDataStyles,
                         ::testing::Values(StyleCase{L"DejaVu Sans", false, false, "DejaVuSans.ttf"},
                                           StyleCase{L"DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
                                           StyleCase{L"DejaVu Sans", false, true, "DejaVuSans-Oblique.ttf"},
                                           StyleCase{L"DejaVu Sans", true, true, "DejaVuSans-BoldOblique.ttf"},
                                           // The family matches whatever its case.
                                           StyleCase{L"dEJAVU sANS", true, true, "DejaVuSans-BoldOblique.ttf"},
                                           StyleCase{L"DejaVu Sans Mono", false, false, "DejaVuSansMono.ttf"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(FontData, CollectionIsReadWholeWithTheFaceIndexOfTheFamily)
{
  const int expected = QueryFaceIndex(kWqy, "WenQuanYi Micro Hei Mono");
  ASSERT_EQ(expected, 1);
  const auto mono = fontdata::GetFontData(L"WenQuanYi Micro Hei Mono", false, false);
  ASSERT_TRUE(mono.has_value());
  EXPECT_EQ(mono->file, kWqy);
  EXPECT_EQ(mono->face_index, expected);
  EXPECT_EQ(mono->bytes, ReadFile(kWqy));

  const auto proportional = fontdata::GetFontData(L"WenQuanYi Micro Hei", true, false);
  ASSERT_TRUE(proportional.has_value());
  EXPECT_EQ(proportional->face_index, QueryFaceIndex(kWqy, "WenQuanYi Micro Hei"));
}

TEST(FontData, FamiliesThatAreNotInstalledAreNotAvailable)
{
  // fontconfig offers DejaVu or WenQuanYi for each of these; none of them may count.
  for (const wchar_t* family : {L"Arial", L"Arial Unicode MS", L"Batang", L"DejaVu", L"DejaVu Sans X", L"", L"sans-serif"}) {
    SCOPED_TRACE(testing::Message() << family);
    EXPECT_FALSE(fontdata::GetFontData(family, false, false).has_value());
    EXPECT_FALSE(fontdata::GetFontData(family, true, true).has_value());
  }
}

TEST(FontData, SameFamilyFoldsCaseSimply)
{
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool same;
  } const cases[] = {
      {L"DejaVu Sans", L"dejavu sans", true},
      {L"\u00C9cole", L"\u00E9COLE", true},
      {L"DejaVu Sans", L"DejaVu  Sans", false},
      {L"DejaVu Sans", L"DejaVu Sans ", false},
      // Full folding would make these equal; simple folding does not.
      {L"Stra\u00DFe", L"STRASSE", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fontdata::SameFamily(c.a, c.b), c.same) << static_cast<int>(c.a[0]);
  }
}

TEST(FontData, CharactersInNoFontAreNamedOnceInTheOrderOfTheText)
{
  struct Case {
    std::wstring text;
    std::wstring missing;
  } const cases[] = {
      {L"", L""},
      // Latin and the smile are in DejaVu, the CJK ideographs in WenQuanYi.
      {L"Abc \u263A\u2026 \u95EE\u9898\u6C49", L""},
      // Tibetan, Yi and a supplementary-plane symbol are in neither.
      {L"a\u0F00b\uA000\u0F00\U0001D11E\uA000", L"\u0F00\uA000\U0001D11E"},
      // Line breaks and tabs of quiz text are not drawn; a lone surrogate half is no character.
      {L"line\r\nnext\tcell\u0085", L""},
      {std::wstring{L'x', wchar_t(0xD800), wchar_t(0xDC00)}, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.size() << " characters");
    EXPECT_EQ(fontdata::CharactersInNoFont(c.text), c.missing);
  }
}

}  // namespace

TEST(FontData, TrueTypeFamiliesAreListedOnceInCharacterCodeOrder)
{
  const std::vector<std::wstring> families = fontdata::ListTrueTypeFamilies();
  // DejaVu Sans comes in several styles; the list names the family once.
  EXPECT_EQ(1, std::count(families.begin(), families.end(), L"DejaVu Sans"));
  EXPECT_EQ(1, std::count(families.begin(), families.end(), L"DejaVu Sans Mono"));
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  EXPECT_EQ(families.end(), std::adjacent_find(families.begin(), families.end()));
}
