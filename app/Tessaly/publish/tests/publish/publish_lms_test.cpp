// The LMS page's controller through a fake view that keeps each control's state as the real
// page would: which fields each kind shows, the course type in this edition, the report
// status pair and validation with its messages and focus.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <publish/publish_lms.h>
#include <pyxtal_commons/message_catalogues.h>
#include <pyxtal_commons/translated_catalogues.h>
#include <ui/fake_message_box.h>

#include "publish_test_support.h"

namespace {

using namespace publish;

// A made-up handle that the fake view returns from GetPageWindow. The validation test compares it
// with the owner of the message box, which shows that the box belongs to the page.
const ui::HWND kLmsPage = reinterpret_cast<ui::HWND>(0x34014);

// Control state by id, following the view's documented operations.
class FakeLmsView : public IPublishLms {
public:
  // The page starts with the fields of both families showing at once, so a controller that forgets
  // to hide the ones its kind does not use is caught. Ids not set here are missing from the map
  // and read as false through operator[].
  FakeLmsView()
  {
    for (int id : {kLmsLessonLabel, kLmsKeywordsLabel, kLmsCourseTypeList, kLmsEditionList, kLmsLessonTitle,
                   kLmsKeywords, kLmsCourseIdentifier, kLmsCourseCreator})
      shown[id] = true;
    shown[kLmsCourseTypeText] = false;
    shown[kLmsBlackboardLink] = false;
    ShowReportStatus(true);
    texts[kLmsLessonLabel] = L"Lesson title:/Course identifier:";
    texts[kLmsKeywordsLabel] = L"Keywords:/Course creator:";
  }

  void SetCourseTitle(const std::wstring& text) override { texts[kLmsCourseTitle] = text; }
  void SetLessonTitle(const std::wstring& text) override { texts[kLmsLessonTitle] = text; }
  void SetDescription(const std::wstring& text) override { texts[kLmsDescription] = text; }
  void SetKeywords(const std::wstring& text) override { texts[kLmsKeywords] = text; }
  void SetCourseIdentifier(const std::wstring& text) override { texts[kLmsCourseIdentifier] = text; }
  void SetCourseCreator(const std::wstring& text) override { texts[kLmsCourseCreator] = text; }
  // Refilling a list drops its selection to -1, so the controller has to fill a list before it
  // selects in it. A selection made while the list is still empty is ignored by Select and would
  // leave -1 behind.
  void FillCourseTypes(const std::vector<std::wstring>& items) override { kinds = items; selected[kLmsCourseTypeList] = -1; }
  void FillEditions(const std::vector<std::wstring>& items) override { editions = items; selected[kLmsEditionList] = -1; }
  void SelectCourseType(int value) override { Select(kLmsCourseTypeList, kinds.size(), value); }
  void ShowCourseTypeList(bool show) override { shown[kLmsCourseTypeList] = show; }
  void SelectEdition(int value) override { Select(kLmsEditionList, editions.size(), value); }
  void ShowEditionList(bool show) override { shown[kLmsEditionList] = show; }
  void SetCourseTypeText(const std::wstring& text) override { texts[kLmsCourseTypeText] = text; }
  void ShowCourseTypeText(bool show) override { shown[kLmsCourseTypeText] = show; }
  // Both SCORM kinds share the same two fields and labels and differ only in the report group,
  // which 1.2 shows and 2004 hides. Because the fields are shared, hiding one SCORM kind after
  // showing the other would hide the fields just shown.
  void ShowScorm12Fields(bool show) override { ShowScormFields(show, true); }
  void ShowScorm2004Fields(bool show) override { ShowScormFields(show, false); }
  // Labels and the report group change only on show. Hiding takes away the two AICC fields and
  // leaves the label texts as they were, so the kind shown next has to write its own.
  void ShowAiccFields(bool show) override
  {
    if (show) {
      texts[kLmsLessonLabel] = L"Course identifier:";
      texts[kLmsKeywordsLabel] = L"Course creator:";
      ShowReportStatus(true);
    }
    shown[kLmsCourseIdentifier] = shown[kLmsCourseCreator] = show;
  }
  // Turning the layout on hides the labels and the report group and shows the link. Turning it off
  // brings the labels back but not the report group, so that has to come from the kind that
  // follows, as SCORM 1.2 and AICC do when shown.
  void ShowBlackboardLayout(bool flag) override
  {
    shown[kLmsLessonLabel] = shown[kLmsKeywordsLabel] = !flag;
    shown[kLmsBlackboardLink] = flag;
    blackboardLayout = flag;
    if (flag) ShowReportStatus(false);
  }
  void FocusCourseTitle() override { focus = kLmsCourseTitle; }
  void FocusLessonTitle() override { focus = kLmsLessonTitle; }
  ui::HWND GetPageWindow() override { return kLmsPage; }
  // The status pair goes into a map of its own and is stored without a range check, unlike the two
  // drop-down lists that pass through Select.
  void SelectSuccessStatus(int value) override { status[kLmsSuccessList] = value; }
  void SelectFailureStatus(int value) override { status[kLmsFailureList] = value; }

  // The two lists, their labels and the frame around them change together, so a test may check one
  // or two of them for the whole group.
  void ShowReportStatus(bool show)
  {
    for (int id : {kLmsSuccessLabel, kLmsFailureLabel, kLmsSuccessList, kLmsFailureList, kLmsReportGroup}) shown[id] = show;
  }

  // The tests read these maps with operator[], so a control that was never touched reads as
  // hidden, empty or 0. A focus of 0 means that no field was focused.
  std::map<int, bool> shown;
  std::map<int, std::wstring> texts;
  std::map<int, int> selected;
  std::map<int, int> status;
  std::vector<std::wstring> kinds, editions;
  bool blackboardLayout = false;
  int focus = 0;

private:
  // An index outside the list is ignored and the earlier selection stays. With three editions
  // filled in, a value of 3 leaves the -1 set by the fill, which a test would then see.
  void Select(int id, std::size_t count, int value)
  {
    if (value >= 0 && static_cast<std::size_t>(value) < count) selected[id] = value;
  }
  // The report argument counts only when the fields are being shown; hiding a SCORM kind leaves
  // the report group to the next kind.
  void ShowScormFields(bool show, bool report)
  {
    if (show) {
      texts[kLmsLessonLabel] = L"Lesson title:";
      texts[kLmsKeywordsLabel] = L"Keywords:";
      ShowReportStatus(report);
    }
    shown[kLmsLessonTitle] = shown[kLmsKeywords] = show;
  }
};

// Counts setting changes and remembers the pages asked for. Destination changes are ignored
// because no test of this page looks at them.
class FakeLmsListener : public IPublishControllerListener {
public:
  void OnSettingChanged() override { ++changes; }
  void OnDestinationChanged() override {}
  void ShowPage(int page) override { pages.push_back(page); }
  int changes = 0;
  std::vector<int> pages;
};

// One catalogue serves the whole process. SetMessagesLms is handed its address, so it is a static
// that outlives each fixture instead of a fixture member.
pyxtal_commons::CMessagesLms& LmsCatalogue()
{
  static pyxtal_commons::CMessagesLms messages;
  return messages;
}

// The edition names are translated to words that differ from their ids, so a text that skipped the
// translator would show up at once. The kind names have no entry here and are expected unchanged.
const char kLmsMessages[] =
    "<message id=\"2nd Edition\">Zweite</message>"
    "<message id=\"3rd Edition\">Dritte</message>"
    "<message id=\"4th Edition\">Vierte</message>"
    "<message id=\"IDC_COURSE_TITLE_EMPTY\">Type a course title</message>"
    "<message id=\"IDC_LESSON_TITLE_EMPTY\">Type a lesson title</message>";

// Each test gets its own record, view, listener and message box. The members are built before the
// constructor's body runs, so the translator is already in place when the catalogue is set.
class LmsPage : public ::testing::Test {
protected:
  LmsPage() { pyxtal_commons::SetMessagesLms(&LmsCatalogue()); }

  // A flag of 1 gives the edition that offers the lists, 0 the one that shows the course type as
  // text. The listener and the cookie are set directly on the controller, and the cookie 2 is the
  // page number that a failed validation must ask for. The controller points at the fixture's view
  // and listener, so it must not outlive the test.
  std::unique_ptr<CPublishControllerLmsLumbrel> MakeController(std::uint8_t flag)
  {
    auto controller = std::make_unique<CPublishControllerLmsLumbrel>(quiz_, flag);
    controller->SetView(&view_);
    controller->listener_ = &listener_;
    controller->cookie_ = 2;
    return controller;
  }
  // The same record that the controller edits, so a test can prepare it before a call and check it
  // afterwards without a copy in between.
  CLmsSettingsEx& Record() { return *quiz_.GetLmsSettings(); }

  publish_tests::ScopedTranslator translator_{kLmsMessages};
  CQuizSpecificSettings quiz_;
  FakeLmsView view_;
  FakeLmsListener listener_;
  ui::CFakeMessageBox boxes_;
  // Declared after boxes_ so that it is destroyed first, while the box it installed still exists.
  ui::CScopedInstall<ui::IMessageBox> installBoxes_{boxes_};
};

// One row of what a kind must show. The index is the position in the kind list, and the two labels
// are null where the kind hides them, which skips their text check.
struct KindCase {
  int index;
  bool lesson, keywords, identifier, creator, report, link, blackboard;
  const wchar_t *label948, *label949;
};

// clang-format off
const KindCase kKindCases[] = {
  // idx lesson keyw  ident  creator report link   bb
  {0, true,  true,  false, false, true,  false, false, L"Lesson title:",     L"Keywords:"},
  {1, true,  true,  false, false, false, false, false, L"Lesson title:",     L"Keywords:"},
  {2, false, false, true,  true,  true,  false, false, L"Course identifier:", L"Course creator:"},
  {3, false, false, false, false, false, true,  true,  nullptr,             nullptr},
};
// clang-format on

TEST_F(LmsPage, EachKindShowsItsFieldsAndAnotherKindRestoresThem)
{
  auto controller = MakeController(1);
  controller->Initialize();
  // Every kind after every kind, so Blackboard's layout must be undone by whatever follows.
  for (const KindCase& before : kKindCases) {
    // Four kinds after four kinds gives sixteen pairs, including each kind after itself, which
    // must not hide its own fields.
    for (const KindCase& c : kKindCases) {
      SCOPED_TRACE(std::to_string(before.index) + " then " + std::to_string(c.index));
      controller->SetCourseTypeIndex(before.index);
      controller->SetCourseTypeIndex(c.index);
      // The stored value comes from the kLmsKinds table, so the test holds even where a list
      // position and its stored value differ.
      EXPECT_EQ(Record().GetLmsVersion(), kLmsKinds[c.index].value);
      EXPECT_EQ(view_.shown[kLmsLessonTitle], c.lesson);
      EXPECT_EQ(view_.shown[kLmsKeywords], c.keywords);
      EXPECT_EQ(view_.shown[kLmsCourseIdentifier], c.identifier);
      EXPECT_EQ(view_.shown[kLmsCourseCreator], c.creator);
      EXPECT_EQ(view_.shown[kLmsReportGroup], c.report);
      EXPECT_EQ(view_.shown[kLmsSuccessList], c.report);
      EXPECT_EQ(view_.shown[kLmsBlackboardLink], c.link);
      EXPECT_EQ(view_.blackboardLayout, c.blackboard);
      EXPECT_EQ(view_.shown[kLmsLessonLabel], !c.blackboard);
      EXPECT_EQ(view_.shown[kLmsKeywordsLabel], !c.blackboard);
      // Blackboard hides the labels without rewriting them, so their texts are whatever the kind
      // before it left and are not compared.
      if (c.label948 != nullptr) {
        EXPECT_EQ(view_.texts[kLmsLessonLabel], c.label948);
        EXPECT_EQ(view_.texts[kLmsKeywordsLabel], c.label949);
      }
      // Only SCORM 2004 offers the editions, and only in the base edition.
      EXPECT_EQ(view_.shown[kLmsEditionList], c.index == 1);
    }
  }
}

TEST_F(LmsPage, InitializeFillsTheListsAndTheBoxesFromTheRecord)
{
  // Everything is put in the record before Initialize, which has to bring it to the view. AICC is
  // chosen because its labels differ from the texts the fake starts with.
  Record().SetLmsVersion(2);
  Record().SetScormEdition(2);
  Record().SetCourseTitle(L"Course");
  Record().SetLessonTitle(L"Lesson");
  Record().SetDescription(L"About");
  Record().SetKeywords(L"k1 k2");
  Record().SetCourseId(L"C-7");
  Record().SetCourseCreator(L"Teacher");
  auto controller = MakeController(1);
  controller->Initialize();
  EXPECT_EQ(view_.kinds, (std::vector<std::wstring>{L"SCORM 1.2", L"SCORM 2004", L"AICC", L"BlackBoard 9.x"}));
  EXPECT_EQ(view_.editions, (std::vector<std::wstring>{L"Zweite", L"Dritte", L"Vierte"}));
  EXPECT_EQ(view_.selected[kLmsCourseTypeList], 2);
  // The edition is selected even though AICC hides that list, so the right item is ready if the
  // user switches to SCORM 2004.
  EXPECT_EQ(view_.selected[kLmsEditionList], 2);
  EXPECT_TRUE(view_.shown[kLmsCourseTypeList]);
  EXPECT_FALSE(view_.shown[kLmsCourseTypeText]);
  EXPECT_FALSE(view_.shown[kLmsEditionList]);
  // All six texts must arrive, including the lesson title and keywords that AICC keeps hidden, so
  // switching the kind later shows what is stored.
  const std::map<int, std::wstring> expected = {
      {kLmsCourseTitle, L"Course"}, {kLmsLessonTitle, L"Lesson"}, {kLmsDescription, L"About"},
      {kLmsKeywords, L"k1 k2"},     {kLmsCourseIdentifier, L"C-7"}, {kLmsCourseCreator, L"Teacher"}};
  for (const auto& [id, text] : expected) EXPECT_EQ(view_.texts[id], text) << id;
  EXPECT_EQ(view_.texts[kLmsLessonLabel], L"Course identifier:");
}

TEST_F(LmsPage, EditionListOnlyWithTheFlagAndScorm2004)
{
  for (const std::uint8_t flag : {0, 1}) {
    for (const KindCase& c : kKindCases) {
      SCOPED_TRACE(std::to_string(flag) + "/" + std::to_string(c.index));
      Record().SetLmsVersion(kLmsKinds[c.index].value);
      // A clean view is assigned into the same object, so the pointers handed to controllers stay
      // valid and no state from the earlier combination can hide a missing call.
      view_ = FakeLmsView();
      MakeController(flag)->Initialize();
      // Of the eight combinations of flag and kind, just one shows the edition list: flag 1 with
      // SCORM 2004 at index 1.
      EXPECT_EQ(view_.shown[kLmsEditionList], flag == 1 && c.index == 1);
      EXPECT_EQ(view_.shown[kLmsCourseTypeList], flag == 1);
      EXPECT_EQ(view_.shown[kLmsCourseTypeText], flag == 0);
    }
  }
}

// Version and edition are what the record stores. The text is what the page must show for them,
// and the two items are what must be selected in the hidden lists.
struct TextCase {
  const char* name;
  std::int32_t version, edition;
  const wchar_t* text;
  int kindItem, editionItem;
};

// Values outside a table fall back to its first entry: kind 9 reads as SCORM 1.2, and kind 1 with
// edition 7 as SCORM 2004 Zweite. The edition is added to the text for SCORM 2004 alone, so the
// row with kind 0 and edition 1 shows just SCORM 1.2 while item 1 is still selected in the edition
// list.
const TextCase kTextCases[] = {
    {"new record", 1, 0, L"SCORM 2004 Zweite", 1, 0},
    {"fourth edition", 1, 2, L"SCORM 2004 Vierte", 1, 2},
    {"after Reset", 0, 1, L"SCORM 1.2", 0, 1},
    {"AICC", 2, 0, L"AICC", 2, 0},
    {"Blackboard", 3, 0, L"BlackBoard 9.x", 3, 0},
    {"kind outside the table", 9, 0, L"SCORM 1.2", 0, 0},
    {"edition outside the table", 1, 7, L"SCORM 2004 Zweite", 1, 0},
    {"negative kind", -1, -1, L"SCORM 1.2", 0, 0},
};

TEST_F(LmsPage, ThisEditionShowsTheCourseTypeAsTextAndStoredValuesFallBack)
{
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    Record().SetLmsVersion(c.version);
    Record().SetScormEdition(c.edition);
    view_ = FakeLmsView();
    MakeController(0)->Initialize();
    EXPECT_EQ(view_.texts[kLmsCourseTypeText], c.text);
    EXPECT_TRUE(view_.shown[kLmsCourseTypeText]);
    EXPECT_FALSE(view_.shown[kLmsCourseTypeList]);
    EXPECT_FALSE(view_.shown[kLmsEditionList]);
    // The lists are filled and selected even in the edition that hides them, so the fallback can
    // be checked there as well as in the text.
    EXPECT_EQ(view_.selected[kLmsCourseTypeList], c.kindItem);
    EXPECT_EQ(view_.selected[kLmsEditionList], c.editionItem);
    // Showing the page never rewrites what is stored.
    EXPECT_EQ(Record().GetLmsVersion(), c.version);
    EXPECT_EQ(Record().GetScormEdition(), c.edition);
  }
}

TEST_F(LmsPage, RecordsAsConstructedAndAfterResetReadAsTheirKinds)
{
  // A fresh record as the packaging constructs it.
  CQuizSpecificSettings fresh;
  *fresh.GetLmsSettings() = CLmsSettingsEx();
  // Built without MakeController, so no listener or cookie is set when Initialize runs.
  CPublishControllerLmsLumbrel first(fresh, 0);
  first.SetView(&view_);
  first.Initialize();
  EXPECT_EQ(view_.texts[kLmsCourseTypeText], L"SCORM 2004 Zweite");

  // Reset leaves another kind than construction does: the new record reads as SCORM 2004 with its
  // first edition, the reset one as SCORM 1.2.
  fresh.Reset();
  view_ = FakeLmsView();
  CPublishControllerLmsLumbrel second(fresh, 0);
  second.SetView(&view_);
  second.Initialize();
  EXPECT_EQ(view_.texts[kLmsCourseTypeText], L"SCORM 1.2");
}

struct IndexCase {
  int kindIndex, editionIndex;
  std::int32_t version, edition;
};

TEST_F(LmsPage, IndexesOutsideTheTablesStoreTheFirstEntry)
{
  // 4 and 3 are the first positions past the four kinds and three editions, so they check the
  // exact bound, while 7, 5 and -1 lie further out.
  const IndexCase cases[] = {{3, 2, 3, 2}, {7, 5, 0, 0}, {4, 3, 0, 0}, {-1, -1, 0, 0}, {2, 1, 2, 1}};
  auto controller = MakeController(1);
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.kindIndex) + "/" + std::to_string(c.editionIndex));
    // Each case starts from 1 and 1, so an expected 0 proves that the setter wrote the first entry
    // and did not just leave the record alone.
    Record().SetLmsVersion(1);
    Record().SetScormEdition(1);
    controller->SetCourseTypeIndex(c.kindIndex);
    controller->SetEditionIndex(c.editionIndex);
    EXPECT_EQ(Record().GetLmsVersion(), c.version);
    EXPECT_EQ(Record().GetScormEdition(), c.edition);
  }
}

struct ReportCase {
  const char* name;
  int success, failure;
  std::uint32_t stored;
};

// Passed adds 2 and Failed adds 1, while Complete and Incomplete add nothing. Passed with
// Incomplete therefore stores 2, Passed with Failed 2 + 1 = 3, and Complete with Incomplete 0.
const ReportCase kReportCases[] = {
    {"Passed+Incomplete", 0, 3, 2},
    {"Complete+Failed", 2, 1, 1},
    {"Passed+Failed", 0, 1, 3},
    {"Complete+Incomplete", 2, 3, 0},
};

TEST_F(LmsPage, StatusPairsStoreTheirReportOptionsAndShowBack)
{
  for (const ReportCase& c : kReportCases) {
    SCOPED_TRACE(c.name);
    auto controller = MakeController(1);
    controller->SetReportStatus(c.success, c.failure);
    EXPECT_EQ(Record().GetReportOptions(), c.stored);
    // What is stored reads back as the same pair when the page opens again.
    view_ = FakeLmsView();
    // The view was replaced by an empty one, so the pair checked next can come only from the
    // stored number.
    controller->Initialize();
    EXPECT_EQ(view_.status[kLmsSuccessList], c.success);
    EXPECT_EQ(view_.status[kLmsFailureList], c.failure);
  }
}

struct DeriveCase {
  const wchar_t* quizType;
  int success, failure;
};

TEST_F(LmsPage, ValueToDeriveShowsWhatTheQuizTypeImpliesAndStoresNothing)
{
  const DeriveCase cases[] = {
      {L"graded", 0, 1},  // Passed / Failed
      {L"survey", 2, 3},  // Complete / Incomplete
      {L"other", 0, 1},   // 255 kept: neither bit pattern of a derived value
  };
  for (const DeriveCase& c : cases) {
    // The quiz types are plain ASCII, so copying each wide character into a char gives a readable
    // trace.
    SCOPED_TRACE(std::string(c.quizType, c.quizType + std::wcslen(c.quizType)));
    quiz_.SetQuizType(c.quizType);
    // Set anew for each case, because the end of the loop body replaces it with a real pair.
    Record().SetReportOptions(libscorm::kReportOptionsDerive);
    view_ = FakeLmsView();
    auto controller = MakeController(1);
    controller->Initialize();
    EXPECT_EQ(view_.status[kLmsSuccessList], c.success);
    EXPECT_EQ(view_.status[kLmsFailureList], c.failure);
    // Showing the implied pair must not store it, or a later change of the quiz type would no
    // longer alter the status.
    EXPECT_EQ(Record().GetReportOptions(), libscorm::kReportOptionsDerive);
    // Handing the shown pair back, as a user's choice would, replaces the value to derive with a
    // fixed one.
    controller->SetReportStatus(view_.status[kLmsSuccessList], view_.status[kLmsFailureList]);
    EXPECT_NE(Record().GetReportOptions(), libscorm::kReportOptionsDerive);
  }
}

TEST_F(LmsPage, EditsGoIntoTheSharedRecordAndNotifyTheListener)
{
  auto controller = MakeController(1);
  // Pairs a setter of the controller with the getter that must return its text. The readers are
  // lambdas without captures, so they convert to plain function pointers.
  struct Edit {
    void (IPublishControllerLms::*set)(const std::wstring&);
    std::wstring (*read)(const CLmsSettingsEx&);
    bool notifies;
  };
  const Edit edits[] = {
      {&IPublishControllerLms::SetCourseTitle, [](const CLmsSettingsEx& r) { return r.GetCourseTitle(); }, true},
      {&IPublishControllerLms::SetLessonTitle, [](const CLmsSettingsEx& r) { return r.GetLessonTitle(); }, true},
      {&IPublishControllerLms::SetDescription, [](const CLmsSettingsEx& r) { return r.GetDescription(); }, false},
      {&IPublishControllerLms::SetKeywords, [](const CLmsSettingsEx& r) { return r.GetKeywords(); }, false},
      {&IPublishControllerLms::SetCourseIdentifier, [](const CLmsSettingsEx& r) { return r.GetCourseId(); }, true},
      {&IPublishControllerLms::SetCourseCreator, [](const CLmsSettingsEx& r) { return r.GetCourseCreator(); }, true},
  };
  int index = 0;
  for (const Edit& edit : edits) {
    SCOPED_TRACE(index);
    const int before = listener_.changes;
    // The text carries the row number, so a setter that wrote into another field would not match.
    // The trace above has already used the same number, because it is raised only here.
    const std::wstring text = L"text " + std::to_wstring(index++);
    ((*controller).*edit.set)(text);
    EXPECT_EQ(edit.read(*quiz_.GetLmsSettings()), text);
    // Measured as a difference, since the listener keeps counting through all rows. Description
    // and keywords are expected to stay silent.
    EXPECT_EQ(listener_.changes - before, edit.notifies ? 1 : 0);
  }
}

struct ValidateCase {
  const char* name;
  std::int32_t kind;
  const wchar_t *course, *lesson;
  bool ok;
  const wchar_t* message;
  int focus;
};

// The course title is checked first: SCORM 2004 with both titles empty asks for the course title
// alone. A missing lesson title stops only the two SCORM kinds. Rows that pass have no message and
// a focus of 0.
const ValidateCase kValidateCases[] = {
    {"SCORM 1.2 no course", 0, L"", L"L", false, L"Type a course title", kLmsCourseTitle},
    {"SCORM 2004 no course", 1, L"", L"", false, L"Type a course title", kLmsCourseTitle},
    {"AICC no course", 2, L"", L"L", false, L"Type a course title", kLmsCourseTitle},
    {"Blackboard no course", 3, L"", L"", false, L"Type a course title", kLmsCourseTitle},
    {"SCORM 1.2 no lesson", 0, L"C", L"", false, L"Type a lesson title", kLmsLessonTitle},
    {"SCORM 2004 no lesson", 1, L"C", L"", false, L"Type a lesson title", kLmsLessonTitle},
    {"AICC no lesson", 2, L"C", L"", true, nullptr, 0},
    {"Blackboard no lesson", 3, L"C", L"", true, nullptr, 0},
    {"SCORM 1.2 complete", 0, L"C", L"L", true, nullptr, 0},
    {"SCORM 2004 complete", 1, L"C", L"L", true, nullptr, 0},
};

TEST_F(LmsPage, ValidateNeedsTheCourseTitleFirstAndTheLessonTitleForScorm)
{
  for (const ValidateCase& c : kValidateCases) {
    SCOPED_TRACE(c.name);
    // Boxes, pages and focus belong to the fixture and would carry over from the row before, so
    // they are emptied first.
    boxes_.Clear();
    listener_.pages.clear();
    view_.focus = 0;
    Record().SetLmsVersion(c.kind);
    Record().SetCourseTitle(c.course);
    Record().SetLessonTitle(c.lesson);
    // Validate is called without Initialize, so it has to judge by the record and not by what the
    // view shows.
    auto controller = MakeController(1);
    EXPECT_EQ(controller->Validate(), c.ok);
    EXPECT_EQ(view_.focus, c.focus);
    if (c.ok) {
      EXPECT_TRUE(boxes_.Calls().empty());
      EXPECT_TRUE(listener_.pages.empty());
      continue;
    }
    // An ASSERT, because the next lines read the first call and must not run when there is none.
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    EXPECT_EQ(boxes_.Calls()[0].text, c.message);
    EXPECT_EQ(boxes_.Calls()[0].owner, kLmsPage);
    // The 2 is the cookie from MakeController: the controller asks for its own page so the user
    // sees the field that needs a text.
    EXPECT_EQ(listener_.pages, std::vector<int>{2});
    // The record keeps what was typed.
    EXPECT_EQ(Record().GetLessonTitle(), c.lesson);
  }
}

}  // namespace
