/*
 * Checks how control names are mapped to numeric ids and back. GetId draws new ids from a pool,
 * while GetReservedId takes them from a fixed set chosen by kind. In both cases the first answer a
 * name gets sticks, so the order of calls in each test decides the expected numbers. FindId and
 * GetControlName only look up.
 */
#include "libribbon/controls_identifier_manager.h"

#include <gtest/gtest.h>

#include "libribbon/ribbon_impl.h"

namespace {

using libribbon::CControlsIdentifierManager;

TEST(ControlsIdentifierManager, PoolRunsFromTheFirstAfterStartToTheLastThenStaysExhausted)
{
  CControlsIdentifierManager manager(40000, 50000);
  EXPECT_EQ(manager.GetId(L"first"), 40001);
  EXPECT_EQ(manager.GetId(L"first"), 40001);
  int last = 0;
  // The name built from i takes id 40000 + i: 40002 for i = 2, and 50000 for i = 10000, which uses
  // up the pool.
  for (int i = 2; i <= 10000; ++i)
    last = manager.GetId(L"name" + std::to_wstring(i));
  EXPECT_EQ(last, 50000);
  EXPECT_EQ(manager.GetControlName(50000), L"name10000");

  EXPECT_EQ(manager.GetId(L"late"), -1);
  EXPECT_EQ(manager.GetId(L"later"), -1);
  EXPECT_EQ(manager.GetId(L"late"), -1);
  // The failed request is remembered under the name, so the answer is -1 and not the 0 of a name
  // never asked for.
  EXPECT_EQ(manager.FindId(L"late"), -1);
  // A name that once got -1 keeps it even when asked through the reserved path.
  int undo = 7;
  EXPECT_EQ(manager.GetReservedId(undo, L"late"), -1);
}

TEST(ControlsIdentifierManager, LookupsOfUnknownNamesAndIdsFindNothing)
{
  CControlsIdentifierManager manager(40000, 50000);
  manager.GetId(L"known");
  EXPECT_EQ(manager.FindId(L"unknown"), 0);
  EXPECT_EQ(manager.FindId(L"known"), 40001);
  EXPECT_EQ(manager.GetControlName(40002), L"");
  EXPECT_EQ(manager.GetControlName(0), L"");
  // FindId hands out nothing: the next new name still takes the next pool id.
  EXPECT_EQ(manager.GetId(L"next"), 40002);
}

TEST(ControlsIdentifierManager, ReservedIdsByKind)
{
  // The index is the kind. Kinds 7 and 8 step out of the 555xx run, which resumes at 55507 for
  // kind 9.
  const int expected[] = {55500, 55501, 55502, 55503, 55504, 55505, 55506, 57643, 57644, 55507};
  for (int kind = 0; kind < 10; ++kind) {
    SCOPED_TRACE(kind);
    // Each kind needs a new manager, because "button" would otherwise keep the id from the first
    // round.
    CControlsIdentifierManager manager(40000, 50000);
    int k = kind;
    EXPECT_EQ(manager.GetReservedId(k, L"button"), expected[kind]);
    EXPECT_EQ(manager.FindId(L"button"), expected[kind]);
    EXPECT_EQ(manager.GetControlName(expected[kind]), L"button");
  }
}

TEST(ControlsIdentifierManager, KindsOutsideTheTableThrowBeforeAnyLookup)
{
  for (int kind : {10, -1, 1000}) {
    SCOPED_TRACE(kind);
    CControlsIdentifierManager manager(40000, 50000);
    manager.GetId(L"known");
    int k = kind;
    // "known" already has an id, yet it throws too, so the kind is checked before the name.
    for (const wchar_t* name : {L"known", L"new"}) {
      try {
        manager.GetReservedId(k, name);
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "those control type not supported");
      }
    }
    EXPECT_EQ(manager.FindId(L"new"), 0);
  }
}

TEST(ControlsIdentifierManager, AReservedKindKeepsAPoolIdAndSharedIdsNameTheSmallest)
{
  CControlsIdentifierManager manager(40000, 50000);
  EXPECT_EQ(manager.GetId(L"undoButton"), 40001);
  int undo = 7;
  EXPECT_EQ(manager.GetReservedId(undo, L"undoButton"), 40001);

  EXPECT_EQ(manager.GetReservedId(undo, L"zulu"), 57643);
  EXPECT_EQ(manager.GetReservedId(undo, L"alpha"), 57643);
  EXPECT_EQ(manager.GetId(L"zulu"), 57643);
  // Both names share 57643, and the reverse lookup gives the smaller name, although "zulu" was
  // registered first.
  EXPECT_EQ(manager.GetControlName(57643), L"alpha");
}

TEST(ControlsIdentifierManager, NamesSortByUtf16CodeUnits)
{
  // U+10000 is D800 DC00 in UTF-16 and so sorts before U+FFFD, unlike by code point.
  CControlsIdentifierManager manager(40000, 50000);
  int redo = 8;
  // The name that sorts last goes in first, so answering by insertion order would fail the check.
  manager.GetReservedId(redo, L"\uFFFD");
  manager.GetReservedId(redo, L"\U00010000");
  EXPECT_EQ(manager.GetControlName(57644), L"\U00010000");
}

}  // namespace
