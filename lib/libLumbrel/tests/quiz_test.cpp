#include "libLumbrel/quiz.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kmtutils/archive.h"
#include "libLumbrel/core.h"
#include "libLumbrel/quiz_archive.h"
#include "libLumbrel/skins.h"
#include "libLumbrel/temp_base_folder.h"
#include "libquizdom/quiz.h"
#include "quizxml/quiz.h"
#include "testsupport/ordinary_user.h"
#include "testsupport/raw_zip.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using libLumbrel::CCore;
using libLumbrel::CQuiz;
using testsupport::ScratchFolder;

std::wstring W(const fs::path& path) { return path.wstring(); }

std::string QuizXml(const std::string& attributes, const std::string& body = "")
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" " +
         attributes + ">" + body + "</quiz>";
}

std::string PropertiesXml(const std::string& attributes)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\" " +
         attributes + "/>";
}

std::string SkinSettings(const std::string& skinId)
{
  return "<settings><skin_v6 skinId=\"" + skinId + "\"/></settings>";
}

// Every quiz file and temporary folder of a test lies in one scratch folder: the temporary
// base is moved there for the test's length.
class PublishingQuiz : public ::testing::Test {
protected:
  PublishingQuiz() { libLumbrel::TempBaseFolder() = W(base()); }
  ~PublishingQuiz() override { libLumbrel::TempBaseFolder() = saved_; }

  fs::path base() const { return scratch_.path() / "base"; }

  fs::path WriteQuiz(const std::string& name, const std::vector<testsupport::CRawZipEntry>& entries) const
  {
    return scratch_.write(name, testsupport::BuildRawZip(entries));
  }

  // Files below the scratch folder whose extension is ".xsd".
  std::vector<fs::path> SchemaFiles() const
  {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(scratch_.path()))
      if (entry.path().extension() == ".xsd") found.push_back(entry.path());
    return found;
  }

  // Entries directly below the temporary base.
  std::vector<fs::path> BaseEntries() const
  {
    std::vector<fs::path> found;
    if (fs::exists(base()))
      for (const auto& entry : fs::directory_iterator(base())) found.push_back(entry.path());
    return found;
  }

  ScratchFolder scratch_;
  std::wstring saved_ = libLumbrel::TempBaseFolder();
};

// The text of the exception nested in `e`, empty when none is.
std::string NestedText(const std::exception& e)
{
  try {
    std::rethrow_if_nested(e);
  } catch (const xml_schema::parsing& parsing) {
    // The diagnostics are wide text; their ASCII is enough to recognise them.
    std::string text = "parsing:";
    for (const auto& d : parsing.diagnostics())
      for (const wchar_t ch : d.message()) text += ch < 128 ? static_cast<char>(ch) : '?';
    return text;
  } catch (const std::exception& nested) {
    return nested.what();
  }
  return {};
}

struct OpeningCase {
  const char* name;
  std::optional<std::string> quizXml;        // no index member when absent
  std::optional<std::string> propertiesXml;  // no "properties.xml" when absent
  const char* error;                         // empty: the quiz opens
  const char* nestedContains;                // for errors: text of the nested diagnostic
  const wchar_t* title;
  std::int32_t type;
  const wchar_t* preview;
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

const OpeningCase kOpeningCases[] = {
    {"Valid", QuizXml("title=\"First quiz\""), PropertiesXml("previewSrc=\"shot.png\""), "", "", L"First quiz", 1,
     L"shot.png"},
    {"Survey", QuizXml("title=\"Poll\" type=\"survey\""), std::nullopt, "", "", L"Poll", 2, L""},
    {"FormFeedOpensAfterCleaning", QuizXml("title=\"A\fB\""), std::nullopt, "", "", L"AB", 1, L""},
    {"StillInvalidAfterCleaning", QuizXml("title=\"x\" colour=\"red\""), std::nullopt, "quiz parsing error",
     "colour", L"", 0, L""},
    {"NotWellFormed", std::string("<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\">"), std::nullopt,
     "quiz parsing error", "", L"", 0, L""},
    {"DoctypeRefused",
     std::string("<!DOCTYPE quiz [<!ENTITY e \"x\">]>"
                 "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"&e;\"/>"),
     std::nullopt, "quiz parsing error", "", L"", 0, L""},
    {"OtherDocumentElement", std::string("<survey xmlns=\"http://www.torvane.com/lumbrel/quiz/1\"/>"), std::nullopt,
     "quiz parsing error", "", L"", 0, L""},
    {"NoIndex", std::nullopt, std::nullopt, "no index file", "", L"", 0, L""},
    {"PropertiesMissing", QuizXml("title=\"T\""), std::nullopt, "", "", L"T", 1, L""},
    {"PropertiesInvalid", QuizXml("title=\"T\""), PropertiesXml("previewSrc=\"a.png\" size=\"3\""), "", "", L"T", 1,
     L""},
    {"PropertiesNotXml", QuizXml("title=\"T\""), std::string("not xml at all"), "", "", L"T", 1, L""},
    {"PropertiesWithoutPreview", QuizXml("title=\"T\""), PropertiesXml(""), "", "", L"T", 1, L""},
};

class Opening : public PublishingQuiz, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Opening, OpensOrFailsAsTheFileDeserves)
{
  const OpeningCase& c = GetParam();
  std::vector<testsupport::CRawZipEntry> entries;
  if (c.quizXml) entries.push_back({"quiz.xml", *c.quizXml});
  if (c.propertiesXml) entries.push_back({"properties.xml", *c.propertiesXml});
  entries.push_back({"shot.png", "PNG bytes"});
  const fs::path path = WriteQuiz("q.quiz", entries);
  const std::string before = ScratchFolder::read(path);

  if (*c.error) {
    try {
      CQuiz quiz(W(path), false);
      FAIL() << "opened";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
      if (std::string(c.error) == "quiz parsing error") {
        // The parser's own diagnostic travels nested in the error.
        EXPECT_EQ(NestedText(e).rfind("parsing:", 0), 0u) << NestedText(e);
        EXPECT_NE(NestedText(e).find(c.nestedContains), std::string::npos) << NestedText(e);
      }
    }
    // The work folder went with the failed quiz.
    EXPECT_TRUE(BaseEntries().empty());
  } else {
    CQuiz quiz(W(path), false);
    EXPECT_EQ(quiz.GetTitle(), c.title);
    EXPECT_EQ(quiz.GetQuizType(), c.type);
    EXPECT_EQ(quiz.GetPreviewSrc(), c.preview);
    EXPECT_EQ(quiz.HasScreenshot(), *c.preview != L'\0');
    EXPECT_EQ(quiz.GetPath(), W(path));
    // The work folder is "tvx<n>.tmp" with the extracted index in it.
    const auto entriesBelowBase = BaseEntries();
    ASSERT_EQ(entriesBelowBase.size(), 1u);
    const std::string folder = entriesBelowBase[0].filename().string();
    EXPECT_EQ(folder.rfind("tvx", 0), 0u) << folder;
    EXPECT_EQ(folder.substr(folder.size() - 4), ".tmp") << folder;
    EXPECT_TRUE(fs::exists(entriesBelowBase[0] / "quiz.xml"));
    EXPECT_TRUE(SchemaFiles().empty());
  }
  // Opening never changes the quiz file and never writes a schema file.
  EXPECT_EQ(ScratchFolder::read(path), before);
  EXPECT_TRUE(SchemaFiles().empty());
  EXPECT_TRUE(BaseEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(PublishingQuiz, Opening, ::testing::ValuesIn(kOpeningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Skins that are only their ids.
class CIdSkin : public libLumbrel::ISkin {
public:
  explicit CIdSkin(std::wstring id) : id_(std::move(id)) {}
  std::wstring GetId() const override { return id_; }
  std::wstring GetName() const override { return id_; }
  std::wstring GetFactoryName() const override { return {}; }
  void SaveCoreModule(const std::wstring&, unsigned) const override {}
  void SaveSkinModule(const std::wstring&, unsigned, const std::wstring&) const override {}

private:
  std::wstring id_;
};

class CIdSkins : public libLumbrel::ISkins {
public:
  explicit CIdSkins(const std::vector<std::wstring>& ids)
  {
    for (const auto& id : ids) skins_.push_back(std::make_unique<CIdSkin>(id));
  }
  unsigned Count() const override { return static_cast<unsigned>(skins_.size()); }
  libLumbrel::ISkin* FindSkin(const std::wstring&) const override { return nullptr; }
  libLumbrel::ISkin* Item(unsigned index) const override { return skins_.at(index).get(); }
  int Load(const std::wstring&) override { return 0; }

private:
  std::vector<std::unique_ptr<CIdSkin>> skins_;
};

struct SkinCase {
  const char* name;
  std::string quizSkinId;
  std::vector<std::wstring> skins;
  int expectedIndex;  // -1: "must be loaded at least one skin"
};

void PrintTo(const SkinCase& c, std::ostream* os) { *os << c.name; }

const SkinCase kSkinCases[] = {
    {"NamedSkin", "B", {L"A", L"B"}, 1},
    {"NamedSkinFirst", "A", {L"A", L"B"}, 0},
    {"UnknownSkinGivesFirst", "C", {L"A", L"B"}, 0},
    {"NoSkinGivesFirst", "", {L"A", L"B"}, 0},
    {"IdsCompareExactly", "b", {L"A", L"B"}, 0},
    {"FirstOfTwoEqualIds", "B", {L"A", L"B", L"B"}, 1},
    {"NoSkins", "B", {}, -1},
};

class QuizSkin : public PublishingQuiz, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(QuizSkin, IsTheNamedSkinOrTheFirst)
{
  const SkinCase& c = GetParam();
  const std::string body = c.quizSkinId.empty() ? "" : SkinSettings(c.quizSkinId);
  const fs::path path = WriteQuiz("q.quiz", {{"quiz.xml", QuizXml("title=\"S\"", body)}});
  const CQuiz quiz(W(path), false);
  const CIdSkins skins(c.skins);
  if (c.expectedIndex < 0) {
    try {
      quiz.FindQuizSkin(skins);
      FAIL() << "found a skin";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "must be loaded at least one skin");
    }
  } else {
    EXPECT_EQ(&quiz.FindQuizSkin(skins), skins.Item(static_cast<unsigned>(c.expectedIndex)));
  }
}

INSTANTIATE_TEST_SUITE_P(PublishingQuiz, QuizSkin, ::testing::ValuesIn(kSkinCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
