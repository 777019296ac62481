/*
 * Checks the automation Skins collection and its Skin objects against the skins of the scratch
 * installation. The fixture creates a Core and takes the collection from it; the tests then fetch
 * skins by number, read their descriptors and copy their module files out. The last test drops the
 * Core first, after which a kept skin fails while the collection acts as an empty one.
 */
#include "automation/skins.h"

#include <gtest/gtest.h>

#include <testsupport/scratch_folder.h>

#include "automation/core.h"
#include "automation_fixture.h"

namespace {

using automation::CSkin;
using automation::Status;
namespace fs = std::filesystem;

class AutomationSkins : public automation_test::ScratchInstallation {
protected:
  void SetUp() override
  {
    SetUpInstallation();
    ASSERT_EQ(automation::CCore::Create(core_), Status::Ok);
    ASSERT_EQ(core_->GetSkins(skins_), Status::Ok);
  }

  std::shared_ptr<automation::CCore> core_;
  std::shared_ptr<automation::CSkins> skins_;
};

TEST_F(AutomationSkins, ItemsAreOneBasedInTheOrderOfTheCoresList)
{
  long count = 0;
  ASSERT_EQ(skins_->GetCount(count), Status::Ok);
  EXPECT_EQ(count, 3);
  struct Case {
    long index;
    Status status;
    std::wstring id;
  };
  // Two kinds of bad index differ in status: below 1 is an invalid argument, while 4 is a valid
  // number that finds no skin among three and gives Fail.
  const Case cases[] = {
      {1, Status::Ok, L"A"},        {2, Status::Ok, L"B"},    {3, Status::Ok, L"C"},
      {0, Status::InvalidArg, L""}, {-1, Status::InvalidArg, L""}, {4, Status::Fail, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    std::shared_ptr<CSkin> skin;
    ASSERT_EQ(skins_->GetItem(c.index, skin), c.status);
    if (c.status != Status::Ok) {
      // A refused index leaves the output pointer null, so there is no skin to ask for an id.
      EXPECT_EQ(skin, nullptr);
      continue;
    }
    std::wstring id;
    ASSERT_EQ(skin->GetId(id), Status::Ok);
    EXPECT_EQ(id, c.id);
  }
  // A for-each loop meets the same objects in the same order.
  const auto items = skins_->GetItems();
  ASSERT_EQ(items.size(), 3u);
  for (long i = 1; i <= 3; ++i) {
    std::shared_ptr<CSkin> skin;
    ASSERT_EQ(skins_->GetItem(i, skin), Status::Ok);
    // GetItem counts from 1 and the vector from 0, so item 1 is items[0]. Pointers are compared:
    // asking twice must give the same object, not a second one for the same skin.
    EXPECT_EQ(items[static_cast<std::size_t>(i - 1)], skin);
  }
  // What the descriptor says.
  std::wstring text;
  ASSERT_EQ(items[1]->GetName(text), Status::Ok);
  EXPECT_EQ(text, L"beta");
  ASSERT_EQ(items[1]->GetFactoryName(text), Status::Ok);
  EXPECT_EQ(text, L"SimpleFactory");
}

TEST_F(AutomationSkins, ModulesAreCopiedOnlyWhenTheSkinHasThem)
{
  std::shared_ptr<CSkin> alpha;
  ASSERT_EQ(skins_->GetItem(1, alpha), Status::Ok);
  const fs::path out = scratch_.path() / "out";
  fs::create_directories(out);

  ASSERT_EQ(alpha->SaveCoreModule((out / "core.swf").wstring(), 7), Status::Ok);
  EXPECT_EQ(testsupport::ScratchFolder::read(out / "core.swf"),
            testsupport::ScratchFolder::read(install_ / "skins" / "Alpha" / "core7.swf"));
  // The module is chosen by version and id together; "modern" in version 7 of Alpha is the file
  // m2.swf, so the id is not the file name.
  ASSERT_EQ(alpha->SaveSkinModule((out / "module.swf").wstring(), 7, L"modern"), Status::Ok);
  EXPECT_EQ(testsupport::ScratchFolder::read(out / "module.swf"),
            testsupport::ScratchFolder::read(install_ / "skins" / "Alpha" / "m2.swf"));

  struct Case {
    const char* name;
    std::function<Status(const std::wstring&)> save;
  };
  // Each row breaks one lookup on the way to a file: the version, the module id or the file
  // itself.
  const Case cases[] = {
      {"a core of a missing version", [&](const std::wstring& p) { return alpha->SaveCoreModule(p, 99); }},
      {"a module of a missing version", [&](const std::wstring& p) { return alpha->SaveSkinModule(p, 99, L""); }},
      {"an unknown module", [&](const std::wstring& p) { return alpha->SaveSkinModule(p, 7, L"none"); }},
      {"a module whose file is missing", [&](const std::wstring& p) { return alpha->SaveSkinModule(p, 9, L"ghost"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one target, which works because a refused save must not create it; a file
    // left by one row would fail the following rows too.
    const fs::path target = out / "refused.swf";
    EXPECT_EQ(c.save(target.wstring()), Status::Fail);
    EXPECT_FALSE(fs::exists(target));
  }
}

TEST_F(AutomationSkins, ObjectsKeptAfterTheCoreIsGone)
{
  std::shared_ptr<CSkin> kept;
  ASSERT_EQ(skins_->GetItem(3, kept), Status::Ok);
  // The skin and the collection stay valid objects, but they do not keep the core alive.
  core_.reset();
  std::wstring text;
  EXPECT_EQ(kept->GetId(text), Status::Fail);
  EXPECT_EQ(kept->GetName(text), Status::Fail);
  EXPECT_EQ(kept->SaveCoreModule((scratch_.path() / "core.swf").wstring(), 9), Status::Fail);
  EXPECT_FALSE(fs::exists(scratch_.path() / "core.swf"));
  // The collection behaves as an empty one.
  long count = -1;
  // Counting still succeeds here, unlike the calls on the kept skin. The count starts at -1 so
  // that the 0 must be written by the call.
  ASSERT_EQ(skins_->GetCount(count), Status::Ok);
  EXPECT_EQ(count, 0);
  std::shared_ptr<CSkin> skin;
  // Item 1 of an empty collection lies past the end, hence Fail and not InvalidArg.
  EXPECT_EQ(skins_->GetItem(1, skin), Status::Fail);
  EXPECT_TRUE(skins_->GetItems().empty());
}

}  // namespace
