/*
 * Checks an equation editor against a fake equation server, with no real one involved. The fixture
 * owns the server state, and Make() builds an editor whose backend works on that same state. A
 * test can therefore arrange failures beforehand, play the user's typing and closing, and read the
 * resulting text and operation log. Failure() turns a thrown error into a message and code to
 * compare, and File() supplies paths that the fixture removes at the end.
 */
#include "libequation/equation_editor.h"
#include "libequation/fake_equation_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using libequation::CEquationEditor;
using libequation::CEquationEditorException;
using libequation::CFakeEquationBackend;
using libequation::FakeEquationServer;

class EquationEditor : public testing::Test {
protected:
  // Set server_.installed before calling this, because the editor's constructor already throws
  // when the server is not installed.
  std::unique_ptr<CEquationEditor> Make()
  {
    return std::make_unique<CEquationEditor>(std::make_unique<CFakeEquationBackend>(server_));
  }

public:
  // Public because the failure table calls it through an EquationEditor reference, which protected
  // access from a derived test class would not allow.
  std::wstring File(const std::string& name, const std::string& content = "")
  {
    // Seed and test name keep equal names in different tests apart: with seed 0, "stored.eq"
    // becomes "0_StartingAgainClosesTheOpenEquationWithoutSaving_stored.eq". Repeating a name
    // within one test gives the same path.
    const auto path = std::filesystem::temp_directory_path() /
                      (std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name);
    files_.push_back(path);
    // Empty content creates no file, which suits both a missing input and a target for Save. The
    // temporary stream closes at the end of the statement, so the content is written before the
    // path is returned.
    if (!content.empty()) std::ofstream(path) << content;
    return path.wstring();
  }

protected:
  ~EquationEditor() override
  {
    // A path that was never written, or was listed twice, is no error: remove then just returns
    // false.
    for (const auto& file : files_) std::filesystem::remove(file);
  }

  FakeEquationServer server_;
  std::vector<std::filesystem::path> files_;
};

// The failure's message and code, whatever it was thrown as.
std::pair<std::wstring, int> Failure(const std::function<void()>& action)
{
  try {
    action();
  } catch (const CEquationEditorException& error) {
    // The text must come from GetMessage(), since what() holds only a fixed hint.
    return {error.GetMessage(), error.GetCode()};
  } catch (const std::runtime_error& error) {
    const std::string text = error.what();
    // Widening char by char is enough for ASCII messages; -1 marks an error type that has no code
    // of its own.
    return {std::wstring(text.begin(), text.end()), -1};
  }
  // Nothing was thrown. The code -2 keeps this apart from an error with an empty message.
  return {L"", -2};
}

TEST_F(EquationEditor, WithoutAServerTheConstructorSaysNotInstalled)
{
  server_.installed = false;
  EXPECT_EQ(Failure([&] { Make(); }), std::make_pair(std::wstring(L"CLSID cannot be retrieved"), 1));
  // The platform's own backend has no server either.
  EXPECT_EQ(Failure([] { CEquationEditor editor; }), std::make_pair(std::wstring(L"CLSID cannot be retrieved"), 1));
  // The expectation above already requires this constructor to throw, so only the what() text is
  // checked here.
  try {
    CEquationEditor editor;
  } catch (const CEquationEditorException& error) {
    EXPECT_STREQ(error.what(), "use GetMessage() method");
  }
}

TEST_F(EquationEditor, ATestBackendReplacesThePlatformsForItsScope)
{
  {
    // Declared before the editor, so the editor is destroyed first, while the factory is still in
    // place.
    libequation::CScopedBackendFactory scoped([this] { return std::make_unique<CFakeEquationBackend>(server_); });
    CEquationEditor editor;
    editor.CreateNew();
    EXPECT_TRUE(server_.shown);
  }
  // Code 1 again means "not installed", so the platform's backend is back in use.
  EXPECT_EQ(Failure([] { CEquationEditor editor; }).second, 1);
}

TEST_F(EquationEditor, ListenersAreNumberedFromZeroAndRunInOrderBeforeTheClose)
{
  auto editor = Make();
  std::vector<std::string> seen;
  EXPECT_EQ(editor->AddListener([&] { seen.push_back("a open=" + std::to_string(server_.open)); }), 0u);
  EXPECT_EQ(editor->AddListener([&] { seen.push_back("b open=" + std::to_string(server_.open)); }), 1u);
  EXPECT_EQ(editor->AddListener([&] {
    // A listener can still save and draw the equation.
    editor->Save(File("saved.eq"));
    seen.push_back("c picture " + std::to_string(editor->GetPicture(10, 4).width()));
  }),
            2u);
  editor->CreateNew();
  server_.text = L"x+1";
  server_.UserCloses();
  EXPECT_EQ(seen, (std::vector<std::string>{"a open=1", "b open=1", "c picture 10"}));
  EXPECT_FALSE(editor->IsOpen());
  EXPECT_FALSE(server_.open);
  EXPECT_EQ(server_.log.back(), "close");
}

// The listener closes the equation in the middle of the close notice; the editor's own close after
// the listeners must then add no second "close" to the log.
TEST_F(EquationEditor, AListenerThatClosesLeavesNothingToClose)
{
  auto editor = Make();
  editor->AddListener([&] { editor->Close(); });
  editor->CreateNew();
  server_.UserCloses();
  EXPECT_EQ(std::count(server_.log.begin(), server_.log.end(), "close"), 1);
}

TEST_F(EquationEditor, CloseTwiceOrOnANewEditorDoesNothing)
{
  auto editor = Make();
  editor->Close();
  EXPECT_TRUE(server_.log.empty());
  editor->CreateNew();
  editor->Close();
  editor->Close();
  EXPECT_EQ(server_.log, (std::vector<std::string>{"new", "show", "close"}));
  // A closed equation hears nothing more from the server.
  bool heard = false;
  editor->AddListener([&] { heard = true; });
  server_.UserCloses();
  EXPECT_FALSE(heard);
}

TEST_F(EquationEditor, StartingAgainClosesTheOpenEquationWithoutSaving)
{
  auto editor = Make();
  editor->CreateNew();
  // The fake accepts "EQ:" followed by the text, hence a/b below. The exact log also shows that
  // the old equation is closed before the new one is loaded.
  editor->Load(File("stored.eq", "EQ:a/b"));
  EXPECT_EQ(server_.log, (std::vector<std::string>{"new", "show", "close", "load", "show"}));
  EXPECT_EQ(server_.text, L"a/b");
}

TEST_F(EquationEditor, SaveWritesTheEquationAndLoadReadsItBack)
{
  auto editor = Make();
  editor->CreateNew();
  server_.text = L"e=mc2";
  const std::wstring file = File("roundtrip.eq");
  editor->Save(file);
  editor->Close();
  // Emptied so that the text expected below can come only from the file.
  server_.text.clear();
  editor->Load(file);
  EXPECT_EQ(server_.text, L"e=mc2");
  EXPECT_EQ(editor->GetPictureSize(), std::make_pair(100, 40));
}

TEST_F(EquationEditor, FailuresCarryTheirMessages)
{
  // Each row arranges the server, acts on a fresh editor, and names the expected error and whether
  // an equation is open afterwards.
  const struct {
    const char* name;
    std::function<void(FakeEquationServer&)> arrange;
    std::function<void(CEquationEditor&, EquationEditor&)> act;
    std::wstring message;
    int code;
    // A failed show or save leaves the equation open, whereas a failed create or load leaves none.
    bool openAfter;
  } cases[] = {
      {"create", [](auto& s) { s.failCreate = true; }, [](auto& e, auto&) { e.CreateNew(); },
       L"Creating instance error", 0, false},
      {"show", [](auto& s) { s.failShow = true; }, [](auto& e, auto&) { e.CreateNew(); }, L"Showing editor error",
       0, true},
      {"load of a missing file", [](auto&) {}, [](auto& e, auto& t) { e.Load(t.File("none.eq")); }, L"Loading error",
       -1, false},
      {"load of no equation", [](auto&) {}, [](auto& e, auto& t) { e.Load(t.File("junk.eq", "junk")); },
       L"Loading error", -1, false},
      {"save", [](auto& s) { s.failSave = true; },
       [](auto& e, auto& t) {
         e.CreateNew();
         e.Save(t.File("x.eq"));
       },
       L"Saving error", 0, true},
      {"save while closed", [](auto&) {}, [](auto& e, auto& t) { e.Save(t.File("x.eq")); },
       L"Equation is not opened", 0, false},
      {"picture while closed", [](auto&) {}, [](auto& e, auto&) { e.GetPicture(4, 4); }, L"Equation is not opened",
       0, false},
      {"size while closed", [](auto&) {}, [](auto& e, auto&) { e.GetPictureSize(); }, L"Equation is not opened", 0,
       false},
      {"no size", [](auto& s) { s.size = {0, 0}; },
       [](auto& e, auto&) {
         // Without an open equation the error would be "Equation is not opened", and the zero size
         // would never be reached.
         e.CreateNew();
         e.GetPictureSize();
       },
       L"Bits retrieving from metafile failed", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the failure flags of the previous row, whose editor is already gone by now.
    server_ = FakeEquationServer();
    c.arrange(server_);
    auto editor = Make();
    EXPECT_EQ(Failure([&] { c.act(*editor, *this); }), std::make_pair(c.message, c.code));
    EXPECT_EQ(editor->IsOpen(), c.openAfter);
  }
}

}  // namespace
