// Equations from the movie's side: a new one through the file choice, an edit of a stored
// one, the pair of files the movie keeps, and the editor that is not installed.

#include "editor_window_fixture.h"

#include <gtest/gtest.h>

#include <image/codecs.h>
#include <libequation/fake_equation_backend.h>
#include <win32/constants.h>

namespace {

using namespace editor_test;

// Fixture for the movie's equation requests. The equation editor is a fake, and all backends share
// one server_, so a test can type text, close the editor or make it fail from outside.
class EquationTest : public OpenQuizTest {
protected:
  std::unique_ptr<TestWindow> Acting()
  {
    auto window = Ready();
    window->runActions = true;
    return window;
  }

  // Advances the clock by nothing, so only work that is already due runs. NewEquation and
  // EditStored call it because their requests are not finished when Request returns.
  void Run() { timers_.Advance(milliseconds(0)); }

  void NewEquation()
  {
    view_.movie->Request(Request(L"BrowseFile", {I(1), S(L"equation")}));
    Run();
  }

  // The name comes without an extension: "eq3" stands for the pair eq3.eq and eq3.png.
  void EditStored(const wchar_t* token, const wchar_t* name)
  {
    view_.movie->Request(Request(L"OnEditEquation", {S(token), S(name)}));
    Run();
  }

  // Every argument of the movie's last call, as text.
  std::vector<std::wstring> Last() const
  {
    // The function name comes first, then the arguments. Numbers become text too, so a result of 1
    // compares as L"1".
    std::vector<std::wstring> out{LastCall().GetFunctionName()};
    for (std::size_t i = 0; i < LastCall().GetArgumentCount(); ++i) out.push_back(LastCall().GetArgument(i).ToString());
    return out;
  }

  static image::Bitmap Png(const fs::path& file)
  {
    const std::string bytes = testsupport::ScratchFolder::read(file);
    return image::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }

  ui::CFakeFileDialogs dialogs_;
  ui::CScopedInstall<ui::IFileDialogs> installDialogs_{dialogs_};
  libequation::FakeEquationServer server_;
  // The factory makes a new backend on each call, while the state lives in server_. server_ is
  // declared first, so it is destroyed after the factory that refers to it.
  libequation::CScopedBackendFactory backend_{
      [this] { return std::make_unique<libequation::CFakeEquationBackend>(server_); }};
};

TEST_F(EquationTest, ADrawnEquationIsOfferedAsTheChosenFileAndStoredUnderTheMoviesName)
{
  auto window = Acting();
  const fs::path work = Work(*window);
  NewEquation();
  EXPECT_TRUE(dialogs_.FileRequests().empty()) << "no file dialog for an equation";
  EXPECT_TRUE(server_.shown);
  EXPECT_FALSE(view_.enabled) << "the editor waits for the equation";
  // Setting the text stands for the author's typing. The picture and the answer to the movie come
  // only after the editor is closed.
  server_.text = L"x+1";
  server_.UserCloses();
  EXPECT_TRUE(view_.enabled);
  EXPECT_EQ(Last(), (std::vector<std::wstring>{L"FileSelected", (work / "tmpEqImg.png").wstring()}));
  // Twice the equation's own size, drawn at ten times that first.
  const image::Bitmap picture = Png(work / "tmpEqImg.png");
  EXPECT_EQ(picture.width(), 200);
  EXPECT_EQ(picture.height(), 80);
  // The fake equation measures 100 by 40. It is drawn at 1000 by 400 and then reduced five times
  // to the 200 by 80 of the file.
  EXPECT_EQ(server_.drawSizes.back(), std::make_pair(1000, 400));
  // The top byte of a pixel is its alpha, so 0xFF means fully opaque. The pixel at y = 70 below is
  // 0 in all its channels, alpha included.
  EXPECT_EQ(picture.GetPixel(100, 10) >> 24, 0xFFu) << "the drawing is in the picture";
  EXPECT_EQ(picture.GetPixel(100, 70), 0u) << "and the rest stays clear";

  // This request is answered before Request returns, so no Run is needed. It stores the picture
  // and its source under the new name and removes both temporary files.
  view_.movie->Request(Request(L"CopyEquationToTempFolder", {CFlashArgument((work / "tmpEqImg.png").wstring()), S(L"eq7.png")}));
  EXPECT_EQ(Last(), (std::vector<std::wstring>{L"FileCopyComplete", L"1"}));
  EXPECT_EQ(testsupport::ScratchFolder::read(work / "eq7.eq"), "EQ:x+1");
  EXPECT_EQ(Png(work / "eq7.png").width(), 200);
  EXPECT_FALSE(fs::exists(work / "tmpEq.eq"));
  EXPECT_FALSE(fs::exists(work / "tmpEqImg.png"));
}

TEST_F(EquationTest, ANewEquationLeftEmptyIsCancelled)
{
  auto window = Acting();
  NewEquation();
  // The text was never set, so closing counts as a cancel: the movie gets no file name and no
  // picture is left behind.
  server_.UserCloses();
  EXPECT_EQ(Last(), (std::vector<std::wstring>{L"FileSelectCanceled"}));
  EXPECT_FALSE(fs::exists(Work(*window) / "tmpEqImg.png"));
  EXPECT_TRUE(view_.enabled);
}

TEST_F(EquationTest, StoringUnderABadNameIsRefusedAndKeepsTheNewEquation)
{
  auto window = Acting();
  const fs::path work = Work(*window);
  NewEquation();
  server_.text = L"y";
  server_.UserCloses();
  // A step to the parent folder, an empty name and a subfolder: a stored name must be a plain file
  // name.
  for (const wchar_t* name : {L"../eq8.png", L"", L"a/eq8.png"}) {
    view_.movie->Request(Request(L"CopyEquationToTempFolder", {CFlashArgument((work / "tmpEqImg.png").wstring()), S(name)}));
    EXPECT_EQ(Last(), (std::vector<std::wstring>{L"FileCopyComplete", L"0"}));
  }
  EXPECT_FALSE(fs::exists(work.parent_path() / "eq8.png"));
  EXPECT_FALSE(fs::exists(work.parent_path() / "eq8.eq"));
  // A refused name leaves both temporary files in place, so the equation can still be stored by a
  // later request.
  EXPECT_TRUE(fs::exists(work / "tmpEq.eq"));
  EXPECT_TRUE(fs::exists(work / "tmpEqImg.png"));
  // A picture that cannot be read is reported, and the temporary files still go.
  view_.movie->Request(Request(L"CopyEquationToTempFolder", {CFlashArgument((work / "nothing.png").wstring()), S(L"eq9.png")}));
  EXPECT_EQ(Last(), (std::vector<std::wstring>{L"FileCopyComplete", L"0"}));
  EXPECT_FALSE(fs::exists(work / "tmpEq.eq"));
}

TEST_F(EquationTest, EditingAStoredEquationRewritesItsPictureEvenWhenEmptied)
{
  auto window = Acting();
  const fs::path work = Work(*window);
  // scratch_.write takes a path relative to the scratch root, hence the conversion from the full
  // work path.
  scratch_.write(fs::relative(work / "eq3.eq", scratch_.path()).string(), "EQ:ab");
  // These bytes are no PNG, so the picture decoded at the end of the test can only be a newly
  // written one.
  scratch_.write(fs::relative(work / "eq3.png", scratch_.path()).string(), "old picture");
  EditStored(L"token-5", L"eq3");
  // The editor opens with the stored text, without the "EQ:" that marks it in the file.
  EXPECT_EQ(server_.text, L"ab");
  EXPECT_FALSE(view_.enabled);
  server_.text.clear();
  server_.UserCloses();
  // The token comes back unchanged, which lets the movie match the answer to its request, and the
  // picture's name now has its extension.
  EXPECT_EQ(Last(), (std::vector<std::wstring>{L"EquationEdited", L"token-5", L"eq3.png"}));
  // Unlike a new equation, a stored one that is emptied is saved, not cancelled.
  EXPECT_EQ(testsupport::ScratchFolder::read(work / "eq3.eq"), "EQ:");
  const image::Bitmap picture = Png(work / "eq3.png");
  EXPECT_EQ(picture.width(), 200);
  // The same pixel is opaque when the equation has text, as the first test shows.
  EXPECT_EQ(picture.GetPixel(100, 10), 0u);
  EXPECT_FALSE(fs::exists(work / "tmpEqImg.png"));
  EXPECT_TRUE(view_.enabled);
}

TEST_F(EquationTest, EditsThatCannotStartAnswerTheTokenAlone)
{
  const struct {
    const char* name;
    const wchar_t* equation;
    // An empty content means that no file is written for the case.
    std::string content;
    bool failShow;
  } cases[] = {
      {"missing file", L"eq4", "", false},
      {"not an equation", L"eq5", "junk", false},
      {"the server cannot show it", L"eq6", "EQ:z", true},
      {"a name outside the work folder", L"../eq4", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = Acting();
    // Set on each pass, so the failure of one case does not carry over to the next.
    server_.failShow = c.failShow;
    if (!c.content.empty())
      scratch_.write(fs::relative(Work(*window) / (kmtutils::WStringToUtf8(c.equation) + ".eq"), scratch_.path()).string(),
                     c.content);
    EditStored(L"t", c.equation);
    // An answer without a picture name tells the movie that nothing was edited.
    EXPECT_EQ(Last(), (std::vector<std::wstring>{L"EquationEdited", L"t"}));
    EXPECT_TRUE(view_.enabled);
    EXPECT_FALSE(server_.shown);
  }
}

TEST_F(EquationTest, ANewEquationThatCannotStartIsCancelled)
{
  auto window = Acting();
  // Here the server cannot even be created, a step before the failing show of the cases above. The
  // movie gets the same answer as for an equation left empty.
  server_.failCreate = true;
  NewEquation();
  EXPECT_EQ(Last(), (std::vector<std::wstring>{L"FileSelectCanceled"}));
  EXPECT_TRUE(view_.enabled);
}

// Built on the plain quiz fixture, so the fake backend factory of EquationTest is not installed
// here.
class NoEquationEditorTest : public QuizStateTest {};

TEST_F(NoEquationEditorTest, TheAuthorIsToldItIsNotInstalled)
{
  // Both requests end in FileSelectCanceled, even the edit, which otherwise answers with
  // EquationEdited.
  for (const auto& request : {Request(L"BrowseFile", {I(1), S(L"equation")}), Request(L"OnEditEquation", {S(L"t"), S(L"eq1")})}) {
    SCOPED_TRACE(kmtutils::WStringToUtf8(request.GetFunctionName()));
    info_.SetTitles(L"Examora Prüfung", L"Vorschau");
    auto window = Ready();
    window->runActions = true;
    EXPECT_FALSE(window->HasEquationEditor());
    // Drops any box shown while the window was opening, so the count below covers this request
    // alone.
    boxes_.Clear();
    view_.movie->Request(request);
    timers_.Advance(milliseconds(0));
    EXPECT_EQ(CallNames().back(), L"FileSelectCanceled");
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    EXPECT_EQ(boxes_.Calls()[0].text, L"Kein Formeleditor");
    EXPECT_EQ(boxes_.Calls()[0].caption, L"Examora Prüfung");
    EXPECT_EQ(boxes_.Calls()[0].type, win32::MB_OK | win32::MB_ICONWARNING);
    EXPECT_TRUE(view_.enabled);
  }
}

}  // namespace
