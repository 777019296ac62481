/*
 * Tests the model and the exception through their public headers: defaults, setters, item order,
 * id rules, visitor dispatch and the UTF-8 round trip. Objects come from the factories, so the
 * tests depend on the interfaces and not on the classes behind them. Item and Ids shorten the list
 * tests, and CKindRecorder notes which visitor method an Accept reaches. No file is written or
 * validated here.
 */
#include "libblackboard/manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libblackboard/exception.h"

namespace {

using namespace libblackboard;

// Title, weight and passing condition stay at their defaults, which is enough because the list
// looks only at ids.
std::shared_ptr<IGradedItem> Item(const std::wstring& id)
{
  auto item = CreateGradedItem();
  item->SetId(id);
  return item;
}

// Resets first, so the result does not depend on where an earlier walk stopped, and leaves the
// cursor at the end.
std::vector<std::wstring> Ids(IItems& items)
{
  std::vector<std::wstring> ids;
  items.Reset();
  while (items.HasNext())
    ids.push_back(items.Next()->GetId());
  return ids;
}

// Records which kind each Accept reports.
struct CKindRecorder : IItemVisitor, IGradeVisitor, IPassingVisitor {
  // In call order across all three visitor roles, so a test can pass one recorder everywhere and
  // compare the whole sequence.
  std::vector<std::string> visits;
  void VisitGradedItem(IGradedItem&) override { visits.push_back("graded item"); }
  void VisitItem(IItem&) override { visits.push_back("item"); }
  void VisitPercentageGrade(IPercentageGrade&) override { visits.push_back("percentage grade"); }
  void VisitScoreGrade(IScoreGrade&) override { visits.push_back("score grade"); }
  void VisitPassingScore(IPassingScore&) override { visits.push_back("passing score"); }
  void VisitPassingPercent(IPassingPercent&) override { visits.push_back("passing percent"); }
};

TEST(BlackboardModel, NewObjectsHoldTheirDefaults)
{
  const auto item = CreateGradedItem();
  EXPECT_EQ(item->GetWeight(), 1.0);
  EXPECT_FALSE(item->GetMaxScore().has_value());
  EXPECT_EQ(item->GetPassing(), nullptr);
  EXPECT_EQ(item->GetId(), L"");
  EXPECT_EQ(item->GetTitle(), L"");

  const auto manifest = CreateManifest();
  const auto content = manifest->GetContent();
  // ASSERT leaves the test on failure, which matters because the next lines dereference the
  // pointer; EXPECT would carry on into a null access.
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetTotalGrade(), nullptr);
  EXPECT_EQ(content->GetTitle(), L"");
  EXPECT_EQ(content->GetDescription(), L"");
  ASSERT_NE(content->GetEntry(), nullptr);
  EXPECT_EQ(content->GetEntry()->GetDimensions(), nullptr);
  EXPECT_EQ(content->GetEntry()->GetPath(), L"");
  ASSERT_NE(content->GetItems(), nullptr);
  content->GetItems()->Reset();
  EXPECT_FALSE(content->GetItems()->HasNext());
  // The content and its parts are the manifest's own, not new ones on each call.
  EXPECT_EQ(manifest->GetContent(), content);
  EXPECT_EQ(content->GetItems(), manifest->GetContent()->GetItems());

  const auto dimensions = CreateDimensions();
  EXPECT_EQ(dimensions->GetWidth(), 0u);
  EXPECT_EQ(dimensions->GetHeight(), 0u);
  EXPECT_EQ(CreateScoreGrade()->GetValue(), 0.0);
  EXPECT_EQ(CreateScoreGrade()->GetPassing(), nullptr);
  EXPECT_EQ(CreatePassingScore()->GetValue(), 0.0);
  EXPECT_EQ(CreatePassingPercent()->GetValue(), 0.0);
}

// The optional parts are set, read, cleared and read again, so a setter that ignored an empty
// value would fail here.
TEST(BlackboardModel, SettersStoreAndEmptyPointersRemove)
{
  const auto item = CreateGradedItem();
  // 12.5 has an exact binary form, so comparing the doubles with EXPECT_EQ is reliable.
  item->SetMaxScore(12.5);
  ASSERT_TRUE(item->GetMaxScore().has_value());
  EXPECT_EQ(*item->GetMaxScore(), 12.5);
  item->SetMaxScore(std::nullopt);
  EXPECT_FALSE(item->GetMaxScore().has_value());
  item->SetPassing(CreatePassingScore());
  EXPECT_NE(item->GetPassing(), nullptr);
  item->SetPassing(nullptr);
  EXPECT_EQ(item->GetPassing(), nullptr);

  // The manifest is a temporary that ends with this statement; the content lives on through its
  // own shared pointer.
  const auto content = CreateManifest()->GetContent();
  content->SetTotalGrade(CreateScoreGrade());
  EXPECT_NE(content->GetTotalGrade(), nullptr);
  content->SetTotalGrade(nullptr);
  EXPECT_EQ(content->GetTotalGrade(), nullptr);

  const auto dimensions = CreateDimensions();
  dimensions->SetWidth(720);
  dimensions->SetHeight(540);
  content->GetEntry()->SetDimensions(dimensions);
  EXPECT_EQ(content->GetEntry()->GetDimensions()->GetWidth(), 720u);
  EXPECT_EQ(content->GetEntry()->GetDimensions()->GetHeight(), 540u);
  content->GetEntry()->SetDimensions(nullptr);
  EXPECT_EQ(content->GetEntry()->GetDimensions(), nullptr);
}

// Sorted, these ids would come out as quiz0, quiz7, slides, so a list that walked its id set
// instead of its vector would fail.
TEST(BlackboardModel, ItemsComeOutInInsertionOrder)
{
  const auto items = CreateManifest()->GetContent()->GetItems();
  for (const wchar_t* id : {L"slides", L"quiz7", L"quiz0"})
    items->AddItem(Item(id));
  items->Reset();
  for (const wchar_t* id : {L"slides", L"quiz7", L"quiz0"}) {
    ASSERT_TRUE(items->HasNext());
    EXPECT_EQ(items->Next()->GetId(), id);
  }
  EXPECT_FALSE(items->HasNext());
  // Reset starts over.
  EXPECT_EQ(Ids(*items), (std::vector<std::wstring>{L"slides", L"quiz7", L"quiz0"}));
}

TEST(BlackboardModel, ItemIdsAreUniqueAndCompareExactly)
{
  const auto items = CreateManifest()->GetContent()->GetItems();
  items->AddItem(Item(L"quiz"));
  try {
    items->AddItem(Item(L"quiz"));
    // Reached only when AddItem did not throw; without it the test would pass although the
    // duplicate was accepted.
    FAIL() << "a second item with the id quiz was added";
  } catch (const CException& e) {
    EXPECT_STREQ(e.what(), "add item with duplicated id: quiz");
    EXPECT_EQ(e.GetText(), L"add item with duplicated id: quiz");
  }
  // The refused item must leave no trace, so there is one id and not two.
  EXPECT_EQ(Ids(*items), std::vector<std::wstring>{L"quiz"});

  // "Q" and "q" are different code units, so this counts as a new id.
  items->AddItem(Item(L"Quiz"));
  EXPECT_EQ(Ids(*items), (std::vector<std::wstring>{L"quiz", L"Quiz"}));

  // The id counts as it was when added: renaming an added item frees nothing.
  const auto renamed = Item(L"first");
  items->AddItem(renamed);
  renamed->SetId(L"second");
  // The list still remembers "first" from the time of adding, so it refuses the id although no
  // item carries it any more.
  EXPECT_THROW(items->AddItem(Item(L"first")), CException);
  // Accepted, because "second" has not gone through AddItem before; the list then holds two items
  // that report the same id.
  items->AddItem(Item(L"second"));
  EXPECT_EQ(Ids(*items), (std::vector<std::wstring>{L"quiz", L"Quiz", L"second", L"second"}));
}

TEST(BlackboardModel, EachKindVisitsItsOwnCall)
{
  // Converts to whichever of its three visitor bases each Accept asks for.
  CKindRecorder recorder;
  CreateGradedItem()->Accept(recorder);
  CreateScoreGrade()->Accept(recorder);
  CreatePassingScore()->Accept(recorder);
  CreatePassingPercent()->Accept(recorder);
  EXPECT_EQ(recorder.visits,
            (std::vector<std::string>{"graded item", "score grade", "passing score", "passing percent"}));
}

TEST(BlackboardModel, ExceptionTextRoundTripsThroughUtf8)
{
  // Mixes UTF-8 lengths: U+00FC takes two bytes (C3 BC), U+6E2C three (E6 B8 AC) and U+1F600 four
  // (F0 9F 98 80). Where wchar_t has 16 bits, the last one is also a surrogate pair.
  const std::wstring text = L"Pr\u00fcfung \u6e2c\u9a57 \U0001F600 \u00e9";
  const CException error(text);
  EXPECT_EQ(error.GetText(), text);
  // The literal is split after \xbc because a hex escape swallows every hex digit that follows,
  // and the "f" of "fung" is one.
  EXPECT_EQ(std::string(error.what()), "Pr\xc3\xbc" "fung \xe6\xb8\xac\xe9\xa9\x97 \xf0\x9f\x98\x80 \xc3\xa9");
  // Calls what() through the base class, as a handler for std::exception would.
  const std::exception& base = error;
  EXPECT_STREQ(base.what(), error.what());
}

}  // namespace
