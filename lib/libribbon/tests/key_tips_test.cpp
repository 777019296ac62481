// Key tips: which letters the controls of a level get, and which control a typed key reaches.
#include <gtest/gtest.h>

#include "libribbon/key_tips.h"

namespace {

using namespace libribbon;

// Leaves the second field empty, so AssignKeyTips has to find a tip from the caption alone.
std::vector<KeyTipItem> Captions(const std::vector<std::wstring>& captions)
{
  std::vector<KeyTipItem> items;
  for (const std::wstring& caption : captions)
    items.push_back({caption, L""});
  return items;
}

TEST(KeyTips, AssignedInLayoutOrderFromTheCaptions)
{
  struct Case {
    const char* what;
    std::vector<KeyTipItem> items;
    std::vector<std::wstring> tips;
  };
  // The first case traced: Publish takes P; Preview finds P taken and moves on to R; Quiz Settings
  // takes Q and Cut takes C; Copy finds C taken and gets O; Paste finds P taken and gets A. In the
  // third case Media cannot have M, which Home was given by name, and the named "h" comes back as
  // a capital.
  const Case cases[] = {
      {"initials first, in layout order",
       Captions({L"Publish", L"Preview", L"Quiz Settings", L"Cut", L"Copy", L"Paste"}),
       {L"P", L"R", L"Q", L"C", L"O", L"A"}},
      {"a later word's initial before the other letters",
       Captions({L"Multiple Choice", L"Multiple Response", L"Blank Slide", L"Go to Site"}),
       {L"M", L"R", L"B", L"G"}},
      {"names the layout gives are kept and reserve their letter",
       {{L"Home", L"M"}, {L"Media", L""}, {L"Help", L"h"}},
       {L"M", L"E", L"H"}},
      {"a caption with no free letter takes a digit",
       Captions({L"A", L"A", L"A"}), {L"A", L"1", L"2"}},
      {"an empty caption takes a digit", Captions({L"", L"Open"}), {L"1", L"O"}},
      {"signs and spaces are no tips", Captions({L"True/False", L"Yes/No"}), {L"T", L"Y"}},
      {"letters beyond the ASCII ones are no tips", Captions({L"\u00c9t\u00e9"}), {L"T"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AssignKeyTips(c.items), c.tips) << c.what;
}

TEST(KeyTips, EveryItemGetsADistinctTipAndNoneIsTheBeginningOfAnother)
{
  // 26 letters and 10 digits make 36 single characters, so 36 is the last count that can do with
  // one each and 37 the first that cannot.
  for (const std::size_t count : {std::size_t{5}, std::size_t{36}, std::size_t{37}, std::size_t{80}}) {
    std::vector<KeyTipItem> items(count, KeyTipItem{L"Question", L""});
    items[0].named = L"Q";
    const std::vector<std::wstring> tips = AssignKeyTips(items);
    // Fatal, because the loops below index tips up to count.
    ASSERT_EQ(tips.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_FALSE(tips[i].empty()) << count << " " << i;
      for (std::size_t j = 0; j < count; ++j) {
        if (i != j) {
          // Compares the start of tips[j] with the whole of tips[i], which catches equal tips as
          // well. A tip that begins another would be reached before the longer one could be typed
          // to its end.
          EXPECT_NE(tips[j].compare(0, tips[i].size(), tips[i]), 0) << tips[i] << " begins " << tips[j];
        }
      }
    }
    // Up to the free characters one each; beyond, two.
    EXPECT_EQ(tips[1].size(), count <= 36 ? 1u : 2u) << count;
  }
}

TEST(KeyTips, TypedKeysReachTheirTip)
{
  struct Case {
    const char* what;
    std::vector<std::wstring> tips;
    std::wstring keys;
    // A result is the index of the tip reached, or kPartial or kNoMatch. With A1 and A2, the keys
    // "a91" give kPartial for a, kNoMatch for 9 while the a stays typed, and then 0, because a and
    // 1 together reach A1.
    std::vector<int> results;
  };
  // One result a key.
  const Case cases[] = {
      {"one key, any case", {L"P", L"R", L"Q"}, L"r", {1}},
      {"an unknown key changes nothing", {L"P", L"R"}, L"xp", {CKeyTipInput::kNoMatch, 0}},
      {"two keys", {L"A1", L"A2", L"B1"}, L"a2", {CKeyTipInput::kPartial, 1}},
      {"a wrong second key keeps the first", {L"A1", L"A2"}, L"a91",
       {CKeyTipInput::kPartial, CKeyTipInput::kNoMatch, 0}},
      {"a reached tip starts afresh", {L"A1", L"B"}, L"bb", {1, 1}},
  };
  for (const Case& c : cases) {
    CKeyTipInput input(c.tips);
    std::vector<int> results;
    for (const wchar_t key : c.keys)
      results.push_back(input.Type(key));
    EXPECT_EQ(results, c.results) << c.what;
  }
}

TEST(KeyTips, OnlyTheTipsBeginningWithWhatWasTypedStayShown)
{
  CKeyTipInput input({L"A1", L"A2", L"B", L""});
  EXPECT_TRUE(input.IsShown(0));
  EXPECT_TRUE(input.IsShown(2));
  EXPECT_FALSE(input.IsShown(3));  // an item without a tip shows none
  EXPECT_EQ(input.Type(L'a'), CKeyTipInput::kPartial);
  EXPECT_TRUE(input.IsShown(0));
  EXPECT_TRUE(input.IsShown(1));
  EXPECT_FALSE(input.IsShown(2));
  // Forgets the typed A, so B is shown again.
  input.Reset();
  EXPECT_TRUE(input.IsShown(2));
  // Index 4 lies past the four tips and simply counts as not shown.
  EXPECT_FALSE(input.IsShown(4));
}

}  // namespace
