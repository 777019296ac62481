/*
 * Exercises the link by calling its event methods as a view would, with a fake opener that records
 * URLs and succeeds or fails on demand. The tests cover activation and the visited colour, the
 * events an unattached link ignores, and the capture round trip of hovering. A derived link that
 * counts its hooks shows when highlighting and activation are called, and that overriding
 * OnActivate keeps the opener out of it.
 */
#include "customcontrols/hyperlink.h"

#include <gtest/gtest.h>

#include <ui/opener.h>

#include "customcontrols/custom_button.h"

namespace {

using customcontrols::CHyperLink;

// A made-up handle: CHyperLink stores it in Attach and does nothing else with it in these tests.
ui::HWND Control() { return reinterpret_cast<ui::HWND>(std::uintptr_t{0x40}); }

TEST(HyperLink, ClickAndSpaceActivateAndVisitedNeedsASuccessfulOpen)
{
  // opens is what the fake opener answers, space picks the key over the click, and opened is the
  // number of URLs it must have received.
  struct Case {
    const char* name;
    std::wstring url;
    bool opens;
    bool space;
    std::size_t opened;
    bool visited;
  };
  const Case cases[] = {
      {"click_opens", L"https://example.org/a", true, false, 1, true},
      {"space_opens", L"https://example.org/a", true, true, 1, true},
      {"failed_open_stays_unvisited", L"https://example.org/a", false, false, 1, false},
      {"empty_url_does_nothing", L"", true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::CFakeOpener opener(c.opens);
    ui::CScopedInstall<ui::IOpener> install(opener);
    CHyperLink link;
    // Attaching comes first, since clicks and keys on an unattached link do nothing. An empty URL
    // attaches as well; OnActivate is what turns it away.
    ASSERT_TRUE(link.Attach(Control(), c.url));
    EXPECT_EQ(link.GetTextColor(), CHyperLink::kUnvisitedColor);
    if (c.space)
      link.OnKeyUp(customcontrols::VK_SPACE);
    else
      link.OnLButtonUp();
    // An assertion rather than an expectation, so that a missing entry ends the test before the
    // first element is read below.
    ASSERT_EQ(opener.Opened().size(), c.opened);
    if (c.opened) {
      EXPECT_EQ(opener.Opened()[0], c.url);
    }
    // In the failed case the URL did reach the opener, yet the link stays unvisited: the opener's
    // answer decides, not the attempt.
    EXPECT_EQ(link.IsVisited(), c.visited);
    EXPECT_EQ(link.GetTextColor(), c.visited ? CHyperLink::kVisitedColor : CHyperLink::kUnvisitedColor);
  }
}

TEST(HyperLink, VisitedStaysAfterALaterFailureAndOtherKeysDoNothing)
{
  ui::CFakeOpener opener(true);
  ui::CScopedInstall<ui::IOpener> install(opener);
  CHyperLink link;
  link.Attach(Control(), L"https://example.org/");
  link.OnKeyUp(0x0D);
  EXPECT_TRUE(opener.Opened().empty());
  link.OnLButtonUp();
  // The first click has marked the link visited; the failing second one must not take that back,
  // as nothing in CHyperLink resets the flag.
  opener.SetSucceeds(false);
  link.OnLButtonUp();
  EXPECT_TRUE(link.IsVisited());
}

TEST(HyperLink, UnattachedLinkIgnoresEvents)
{
  ui::CFakeOpener opener(true);
  ui::CScopedInstall<ui::IOpener> install(opener);
  CHyperLink link;
  // SetUrl alone stores the URL without attaching, so the link has something to open and still
  // must not react.
  link.SetUrl(L"https://example.org/");
  link.OnLButtonUp();
  EXPECT_EQ(link.OnMouseMove(true), CHyperLink::MouseEffect{});
  EXPECT_TRUE(opener.Opened().empty());
  EXPECT_FALSE(link.ShowsHandCursor());
}

// Counts the hooks, as a derived link of a dialog would see them.
class CCountingLink : public CHyperLink {
public:
  using CHyperLink::CHyperLink;
  int highlights = 0;
  int unhighlights = 0;
  int activations = 0;
  void OnHighlight() override { ++highlights; }
  void OnUnhighlight() override { ++unhighlights; }
  void OnActivate() override { ++activations; }
};

TEST(HyperLink, HoverTakesTheCaptureUnderlinesAndEndsWhenThePointerLeaves)
{
  CCountingLink link(true);
  link.Attach(Control(), L"https://example.org/");
  using Effect = CHyperLink::MouseEffect;
  // The fields are capture, release, repaint and forward. Entering asks for the capture and a
  // repaint; forward is set on every move because the link was built with true.
  EXPECT_EQ(link.OnMouseMove(true), (Effect{true, false, true, true}));
  EXPECT_TRUE(link.IsUnderlined());
  // Already hovering and still inside: no second capture, and OnHighlight is not called again.
  EXPECT_EQ(link.OnMouseMove(true), (Effect{false, false, false, true}));
  // Leaving only asks for the release. The link still counts as hovering until OnCaptureChanged,
  // which the test calls in the view's place.
  EXPECT_EQ(link.OnMouseMove(false), (Effect{false, true, false, true}));
  link.OnCaptureChanged();
  EXPECT_FALSE(link.IsHovering());
  EXPECT_FALSE(link.IsUnderlined());
  EXPECT_EQ(link.highlights, 1);
  EXPECT_EQ(link.unhighlights, 1);

  // Built with false, so even the move that starts hovering is kept from the view's own handling.
  CHyperLink quiet(false);
  quiet.Attach(Control(), L"x");
  EXPECT_FALSE(quiet.OnMouseMove(true).forward);
}

TEST(HyperLink, FocusHighlightsWithoutUnderlineAndDerivedActivationReplacesOpening)
{
  ui::CFakeOpener opener(true);
  ui::CScopedInstall<ui::IOpener> install(opener);
  CCountingLink link;
  link.Attach(Control(), L"https://example.org/");
  link.OnSetFocus();
  EXPECT_TRUE(link.HasFocus());
  EXPECT_FALSE(link.IsUnderlined()) << "the font does not change with the focus";
  link.OnKeyUp(customcontrols::VK_SPACE);
  link.OnKillFocus();
  EXPECT_FALSE(link.HasFocus());
  // One highlight from gaining the focus and one unhighlight from losing it; the key press between
  // them adds none.
  EXPECT_EQ(link.highlights, 1);
  EXPECT_EQ(link.unhighlights, 1);
  EXPECT_EQ(link.activations, 1);
  // The override neither opens the URL nor calls MarkVisited, so the opener saw nothing and the
  // link stays unvisited.
  EXPECT_TRUE(opener.Opened().empty());
  EXPECT_FALSE(link.IsVisited());
}

}  // namespace
