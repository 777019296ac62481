/*
 * Runs the message box functions against a recording box and checks owner, caption, style, text
 * and answer. A function takes its text from one of three installed catalogues, which look it up
 * through the global translator, fills in the placeholders and shows the result under the
 * installed caption. All of these are global, so the fixture installs them before each test and
 * clears them afterwards. One table of boxes serves both the ordinary run and the run without
 * catalogues.
 */
#include "pyxtal_commons/message_boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "libi18n/global_translator.h"
#include "libi18n/message_translator.h"
#include "pyxtal_commons/message_catalogues.h"
#include "pyxtal_commons/translated_catalogues.h"
#include "ui/fake_message_box.h"
#include "win32/constants.h"

namespace {

using namespace pyxtal_commons;
using namespace win32;

// An arbitrary handle that is not null: the fake only records it, and the value shows that the
// owner was passed on.
const ui::HWND kOwner = reinterpret_cast<ui::HWND>(static_cast<std::uintptr_t>(0x1234));
const wchar_t kCaption[] = L"Free Examora";

// The catalogues and the caption as start-up installs them, over the test language file,
// with a recording box; everything is taken down again after each test.
class MessageBoxes : public testing::Test {
protected:
  void SetUp() override
  {
    const auto translator = libi18n::CreateMessageTranslator(TESSALY_TEST_DATA L"/messages.xml");
    // If the file does not load, this ends SetUp and the test body is skipped, but TearDown still
    // runs.
    ASSERT_TRUE(translator);
    libi18n::SetGlobalTranslator(translator);
    // The installers get pointers to members of the fixture, which TearDown replaces with null
    // before the members are destroyed.
    SetMessagesCommon(&common_);
    SetMessagesOnline(&online_);
    SetMessagesLms(&lms_);
    SetMessageCaption(kCaption);
  }

  void TearDown() override
  {
    SetMessagesCommon(nullptr);
    SetMessagesOnline(nullptr);
    SetMessagesLms(nullptr);
    SetMessageCaption(L"");
    libi18n::SetGlobalTranslator(nullptr);
  }

  CMessagesCommon common_;
  CMessagesOnline online_;
  CMessagesLms lms_;
  // Declared before installed_, which refers to it. Members are destroyed in reverse order, so the
  // box is uninstalled before it goes away.
  ui::CFakeMessageBox box_;
  ui::CScopedMessageBox installed_{box_};
};

// One call of a box function and what the recording box should then have received.
struct BoxCase {
  const char* name;
  std::function<int()> show;
  std::wstring text;
  unsigned type;
};

// The table is built before any fixture exists, so its lambdas capture nothing and do their work
// only when a test calls show. The extreme numbers fix how values are printed: an upper limit of
// 4294967295 stays unsigned, a Flash version of -1 keeps its sign, and a server code of -1 cast to
// 32 bits reads 4294967295.
const BoxCase kEveryBox[] = {
    {"ShowWidthIsInvalid", [] { return ShowWidthIsInvalid(kOwner, 18, 2880); },
     L"Width from 18 to 2880 (18 is the least, 2880 the most)", MB_ICONWARNING},
    {"ShowHeightIsInvalid", [] { return ShowHeightIsInvalid(kOwner, 4, 4294967295u); }, L"Height 4..4294967295",
     MB_ICONWARNING},
    {"ShowFrameRateIsInvalid", [] { return ShowFrameRateIsInvalid(kOwner, 0, 100); }, L"Frame rate 0..100",
     MB_ICONWARNING},
    {"ShowSpecifyFileName", [] { return ShowSpecifyFileName(kOwner); }, L"file name?", MB_ICONWARNING},
    // The language file holds the key with an empty text: the box is empty.
    {"ShowSpecifyFolder", [] { return ShowSpecifyFolder(kOwner); }, L"", MB_ICONWARNING},
    {"ShowSpecifyFtp", [] { return ShowSpecifyFtp(kOwner); }, L"FTP account?", MB_ICONWARNING},
    {"AskComponentCheckFlashLaunch", [] { return AskComponentCheckFlashLaunch(kOwner, L"Free Examora", 8); },
     L"Free Examora needs Flash 8.\nDownload Flash 8 for Free Examora?", MB_ICONQUESTION | MB_YESNO},
    {"AskComponentCheckFlashLaunch negative", [] { return AskComponentCheckFlashLaunch(kOwner, L"P", -1); },
     L"P needs Flash -1.\nDownload Flash -1 for P?", MB_ICONQUESTION | MB_YESNO},
    {"ShowComponentCheckReinstall",
     [] { return ShowComponentCheckReinstall(kOwner, L"BrostaSvr.exe, VlocSvr.exe", L"Free Examora", false); },
     L"Reinstall Free Examora: BrostaSvr.exe, VlocSvr.exe", MB_ICONERROR},
    {"ShowComponentCheckReinstall closing programs",
     [] { return ShowComponentCheckReinstall(kOwner, L"BrostaSvr.exe", L"Free Examora", true); },
     L"Close the other programs, reinstall Free Examora: BrostaSvr.exe", MB_ICONERROR},
    // A value is never searched for placeholders again.
    {"ShowComponentCheckReinstall value with a placeholder",
     [] { return ShowComponentCheckReinstall(kOwner, L"{PRODUCT}.dll", L"Free Examora", false); },
     L"Reinstall Free Examora: {PRODUCT}.dll", MB_ICONERROR},
    {"ShowOnlineNetworkError", [] { return ShowOnlineNetworkError(kOwner, -1, L"Login: timed out"); },
     L"Network error -1 (Login: timed out).", MB_ICONERROR},
    {"ShowOnlineNetworkError empty description", [] { return ShowOnlineNetworkError(kOwner, 404, L""); },
     L"Network error 404 ().", MB_ICONERROR},
    {"ShowOnlineServerError", [] { return ShowOnlineServerError(kOwner, static_cast<std::uint32_t>(-1), L"Quota"); },
     L"Server error 4294967295:\tQuota", MB_ICONERROR},
    {"ShowOnlineServerError message with a placeholder",
     [] { return ShowOnlineServerError(kOwner, 7, L"{CODE} {MESSAGE}"); }, L"Server error 7:\t{CODE} {MESSAGE}",
     MB_ICONERROR},
    {"ShowOnlineBadLoginPasswordUrl", [] { return ShowOnlineBadLoginPasswordUrl(kOwner); }, L"bad login or URL",
     MB_ICONWARNING},
    {"ShowOnlineBadUrl", [] { return ShowOnlineBadUrl(kOwner); }, L"bad URL", MB_ICONINFORMATION},
    {"AskOnlineUpdateAccountSubscription", [] { return AskOnlineUpdateAccountSubscription(kOwner); },
     L"update subscription?", MB_ICONQUESTION | MB_YESNO},
    {"ShowOnlineErrorEmptyName", [] { return ShowOnlineErrorEmptyName(kOwner); }, L"empty name", MB_ICONWARNING},
    {"ShowOnlinePermissionsRewrite", [] { return ShowOnlinePermissionsRewrite(kOwner); }, L"no permission",
     MB_ICONWARNING},
    {"AskOnlineResourceExists", [] { return AskOnlineResourceExists(kOwner, L"Quiz 1"); },
     L"\"Quiz 1\" exists. Replace Quiz 1?", MB_ICONQUESTION | MB_OKCANCEL},
    {"ShowCourseTitleEmpty", [] { return ShowCourseTitleEmpty(kOwner); }, L"course title empty", MB_ICONWARNING},
    // The test language file lacks this key: the box names it rather than showing nothing.
    {"ShowLessonTitleEmpty", [] { return ShowLessonTitleEmpty(kOwner); }, L"IDC_LESSON_TITLE_EMPTY",
     MB_ICONWARNING},
};

TEST_F(MessageBoxes, EveryBoxShowsItsFilledTextWithTheCaptionAndStyle)
{
  for (const BoxCase& c : kEveryBox) {
    SCOPED_TRACE(c.name);
    // The fake records across the whole loop, so it is emptied here to make the first call the one
    // of this case.
    box_.Clear();
    const int answer = c.show();
    ASSERT_EQ(box_.Calls().size(), 1u);
    const ui::MessageBoxCall& call = box_.Calls()[0];
    EXPECT_EQ(call.owner, kOwner);
    EXPECT_EQ(call.caption, kCaption);
    // The style mixes icon and button bits, which is why the answer check below masks it with
    // MB_TYPEMASK. MB_YESNO gives IDYES; a plain OK box and MB_OKCANCEL both give IDOK.
    EXPECT_EQ(call.type, c.type);
    EXPECT_EQ(call.text, c.text);
    // Unscripted, the fake presses the first button.
    EXPECT_EQ(answer, (c.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK);
  }
}

TEST_F(MessageBoxes, QuestionsReturnTheButtonPressed)
{
  struct Case {
    const char* name;
    std::function<int()> ask;
    int pressed;
  };
  // IDNO and IDCANCEL are not what the fake presses by itself, so these rows prove that the button
  // pressed reaches the caller unchanged.
  const Case cases[] = {
      {"flash yes", [] { return AskComponentCheckFlashLaunch(nullptr, L"P", 8); }, IDYES},
      {"flash no", [] { return AskComponentCheckFlashLaunch(nullptr, L"P", 8); }, IDNO},
      {"subscription no", [] { return AskOnlineUpdateAccountSubscription(nullptr); }, IDNO},
      {"resource cancel", [] { return AskOnlineResourceExists(nullptr, L"x"); }, IDCANCEL},
      {"resource ok", [] { return AskOnlineResourceExists(nullptr, L"x"); }, IDOK},
  };
  for (const Case& c : cases) {
    // Queued just before its question, so each answer meets the box it is meant for.
    box_.QueueAnswer(c.pressed);
    EXPECT_EQ(c.ask(), c.pressed) << c.name;
  }
}

TEST_F(MessageBoxes, PlainBoxesUseTheInstalledCaption)
{
  // The text here comes from the caller and is no template, so {MIN} stays as it is. The default
  // button bit must also reach the box along with the button and icon bits.
  EXPECT_EQ(ShowMessage(kOwner, L"plain {MIN}", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDOK);
  ShowWarning(nullptr, L"warning");
  // The caption is read when a box is shown: the two boxes before this line keep the first one,
  // and the error box after it gets the new one.
  SetMessageCaption(L"Other caption");
  ShowError(nullptr, L"error");
  ASSERT_EQ(box_.Calls().size(), 3u);
  EXPECT_EQ(box_.Calls()[0].text, L"plain {MIN}");
  EXPECT_EQ(box_.Calls()[0].type, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(box_.Calls()[0].caption, kCaption);
  EXPECT_EQ(box_.Calls()[1].type, MB_ICONWARNING);
  EXPECT_EQ(box_.Calls()[2].type, MB_ICONERROR);
  EXPECT_EQ(box_.Calls()[2].caption, L"Other caption");
}

TEST_F(MessageBoxes, WithoutTheirCatalogueBoxesThrowAndShowNothing)
{
  // Null takes the catalogues out while the translator and the recording box stay, so the
  // exception below can only be due to the catalogues.
  SetMessagesCommon(nullptr);
  SetMessagesOnline(nullptr);
  SetMessagesLms(nullptr);
  for (const BoxCase& c : kEveryBox) {
    SCOPED_TRACE(c.name);
    try {
      c.show();
      // Reached only when show returned normally. It records a failure without throwing, so the
      // loop goes on to the remaining boxes.
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Messages are not initialized");
    }
  }
  // The catalogue is needed before the box is opened, so a failing call must not have put anything
  // on the screen.
  EXPECT_TRUE(box_.Calls().empty());

  // Each box needs only its own catalogue.
  SetMessagesLms(&lms_);
  EXPECT_NO_THROW(ShowCourseTitleEmpty(nullptr));
  EXPECT_THROW(ShowSpecifyFtp(nullptr), std::logic_error);
  EXPECT_THROW(ShowOnlineBadUrl(nullptr), std::logic_error);
}

TEST_F(MessageBoxes, WithoutALanguageFileEveryBoxShowsItsKey)
{
  // The catalogues stay installed, so nothing throws; without a translator each of them answers
  // with the key it was to look up.
  libi18n::SetGlobalTranslator(nullptr);
  // With the test language file this box is empty, because the key is there with an empty text.
  // Here the key itself appears, so an empty text and a missing one stay distinct.
  ShowSpecifyFolder(nullptr);
  // The key has no placeholders, so the limits 1 and 2 do not appear in the box.
  ShowWidthIsInvalid(nullptr, 1, 2);
  ShowOnlineBadUrl(nullptr);
  ASSERT_EQ(box_.Calls().size(), 3u);
  EXPECT_EQ(box_.Calls()[0].text, L"IDS_SPECIFY_FOLDER");
  EXPECT_EQ(box_.Calls()[1].text, L"IDS_WIDTH_IS_INVALID");
  EXPECT_EQ(box_.Calls()[2].text, L"IDC_ONLINE_BAD_URL");
}

TEST(FormatMinMax, FillsEveryOccurrenceOnce)
{
  EXPECT_EQ(FormatMinMax(L"{MIN}-{MAX}, {MIN}", L"1", L"2"), L"1-2, 1");
  // The {MAX} that was put in for {MIN} is not filled with 9 afterwards. Two plain replacements
  // one after the other would get this wrong.
  EXPECT_EQ(FormatMinMax(L"{MIN}", L"{MAX}", L"9"), L"{MAX}");
  // Names are matched by case and need their closing brace; anything else is left as it stands.
  EXPECT_EQ(FormatMinMax(L"{min} {MAX", L"1", L"2"), L"{min} {MAX");
}

TEST_F(MessageBoxes, CataloguesKeepThePlaceholdersOfTheirTexts)
{
  struct Case {
    const char* name;
    std::function<std::wstring()> get;
    std::wstring text;
  };
  // The getters hand out the raw templates, and filling is left to the box functions. The lambdas
  // capture this because the catalogues are members of the fixture.
  const Case cases[] = {
      {"flash", [this] { return common_.GetComponentCheckFlash(); }, L"flash missing"},
      {"flash launch", [this] { return common_.GetComponentCheckFlashLaunch(); },
       L"{PRODUCT} needs Flash {VERSION}.\nDownload Flash {VERSION} for {PRODUCT}?"},
      {"creating folder", [this] { return common_.GetErrorCreatingFolder(); }, L"folder not created"},
      {"long path", [this] { return common_.GetLongFilePath(); }, L"path too long"},
      {"bad login", [this] { return common_.GetOnlineBadLoginPassword(); }, L"bad login"},
      {"server error", [this] { return common_.GetOnlineServerError(); }, L"Server error {CODE}:\t{MESSAGE}"},
      {"resource exists", [this] { return online_.GetOnlineErrorResourceExists(); },
       L"\"{NAME}\" exists. Replace {NAME}?"},
      {"lesson title", [this] { return lms_.GetLessonTitleEmpty(); }, L"IDC_LESSON_TITLE_EMPTY"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.get(), c.text) << c.name;
}

}  // namespace
