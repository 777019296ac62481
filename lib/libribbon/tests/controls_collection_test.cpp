/*
 * Checks how a collection that stores controls under string ids adds, finds, counts and removes
 * them. Several controls may share one id, so the tests follow both the per-id lookups and the
 * overall index order as entries come and go. The two helpers cover the two ways a miss shows: an
 * empty list from GetControls, an exception from GetControl and GetDispatcher.
 */
#include "libribbon/controls_collection.h"

#include <gtest/gtest.h>

#include "test_control.h"

namespace {

using namespace ribbon_test;
using Collection = CControlsCollectionImpl<IControlsCollection, IRibbonEventDispatcher, IRibbonControl>;

std::vector<IRibbonControl*> ControlsOf(Collection& collection, const std::wstring& id)
{
  std::vector<IRibbonControl*> controls;
  collection.GetControls(id, controls);
  return controls;
}

// The first pass asks for the control and the second for its dispatcher. The failure line is
// reached only if a lookup returns normally, and the EXPECT-style checks don't stop the loop, so
// both lookups are tried.
void ExpectNoControl(Collection& collection, const std::wstring& id)
{
  for (int lookup = 0; lookup < 2; ++lookup) {
    try {
      if (lookup == 0)
        collection.GetControl(id);
      else
        collection.GetDispatcher(id);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "no control with the same id");
    }
  }
}

TEST(ControlsCollection, TwoControlsUnderOneIdAreFoundInOrderAndRemovedFirstToLast)
{
  Collection collection;
  CProbeControl first(L"shared"), other(L"other"), second(L"shared");
  ASSERT_TRUE(collection.Add(L"shared", &first));
  ASSERT_TRUE(collection.Add(L"other", &other));
  ASSERT_TRUE(collection.Add(L"shared", &second));

  EXPECT_EQ(ControlsOf(collection, L"shared"), (std::vector<IRibbonControl*>{&first, &second}));
  EXPECT_EQ(collection.GetControl(L"shared"), &first);
  // The cast yields the address of the dispatcher base inside the control, which under multiple
  // inheritance may differ from the control's own address.
  EXPECT_EQ(collection.GetDispatcher(L"shared"), static_cast<IRibbonEventDispatcher*>(&first));
  EXPECT_EQ(collection.GetCount(), 3);
  EXPECT_EQ(collection.GetAt(1), &other);

  // One call removes a single entry, the oldest under the id. The rest close up: other moves from
  // index 1 to 0 and second from 2 to 1.
  ASSERT_TRUE(collection.Remove(L"shared"));
  EXPECT_EQ(ControlsOf(collection, L"shared"), (std::vector<IRibbonControl*>{&second}));
  EXPECT_EQ(collection.GetControl(L"shared"), &second);
  EXPECT_EQ(collection.GetDispatcher(L"shared"), static_cast<IRibbonEventDispatcher*>(&second));
  EXPECT_EQ(collection.GetCount(), 2);
  EXPECT_EQ(collection.GetAt(0), &other);
  EXPECT_EQ(collection.GetAt(1), &second);

  ASSERT_TRUE(collection.Remove(L"shared"));
  EXPECT_TRUE(ControlsOf(collection, L"shared").empty());
  ExpectNoControl(collection, L"shared");
  EXPECT_FALSE(collection.Remove(L"shared"));
  EXPECT_EQ(collection.GetCount(), 1);
  EXPECT_EQ(collection.GetControl(L"other"), &other);
}

TEST(ControlsCollection, AControlWithoutDispatcherIsRefusedAndNothingIsStored)
{
  Collection collection;
  CBareControl bare;
  EXPECT_FALSE(collection.Add(L"bare", &bare));
  EXPECT_FALSE(collection.Add(L"null", nullptr));
  EXPECT_EQ(collection.GetCount(), 0);
  EXPECT_TRUE(ControlsOf(collection, L"bare").empty());
  ExpectNoControl(collection, L"bare");
  EXPECT_FALSE(collection.Remove(L"bare"));
}

TEST(ControlsCollection, IndexesOutsideTheListAnswerNull)
{
  Collection collection;
  CProbeControl control(L"a");
  collection.Add(L"a", &control);
  EXPECT_EQ(collection.GetAt(0), &control);
  // With one control stored, 1 is the first index past the end.
  for (int index : {1, -1, 1000})
    EXPECT_EQ(collection.GetAt(index), nullptr) << index;
}

}  // namespace
