/*
 * Builds the page for publishing to a learning management system and connects it to a controller.
 * The constructor creates the controls, and InitializePage translates them, splits the double
 * captions and records two sets of positions, one normal and one for Blackboard. The controller
 * then picks what is visible through the Show methods, while edits and list choices go back to it
 * through OnText and OnChoice. List entries carry integers as client data, which is how selections
 * are set and read. CPublishLmsLumbrel changes just how the report group box is shown.
 */
#include "publish/publish_lms_view.h"

#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <customcontrols/hyperlink_view.h>
#include <kmtutils/product_links.h>
#include <kmtutils/product_web_settings.h>
#include <pyxtal_commons/auto_translate_dlg.h>
#include <ui/wx_window.h>
#include "dialog_places.h"

namespace publish {

using namespace publish_views;

namespace {

// Template ids back from the toolkit's range.
int ControlId(int wxId) { return wxId >= 10000 && wxId < 30000 ? wxId + 20000 : wxId; }

// The boxes bound to OnText; each has a case in its switch.
const int kLmsEditIds[] = {kLmsCourseTitle, kLmsLessonTitle,     kLmsDescription,
                        kLmsKeywords,    kLmsCourseIdentifier, kLmsCourseCreator};
// The windows that differ between the two layouts. InitializePage gives each of them an entry in
// both normal_ and blackboard_, so switching back restores whatever the other layout moved.
const int kMovedIds[] = {kLmsDescription, kLmsDescriptionLabel, kLmsCourseGroup};

// The text before the first "/" and the text after it; a text without one serves both.
std::pair<std::wstring, std::wstring> SplitLabel(const std::wstring& text)
{
  const auto slash = text.find(L'/');
  // A caption that lost its "/" in translation still gives a usable text for both uses.
  if (slash == std::wstring::npos) return {text, text};
  return {text.substr(0, slash), text.substr(slash + 1)};
}

// Selects the first entry whose data equals the value. Without a match the current selection
// stays, and as SetSelection raises no event the controller is not called back.
void SelectByData(wxChoice* list, int value)
{
  for (unsigned i = 0; i < list->GetCount(); ++i) {
    if (reinterpret_cast<std::intptr_t>(list->GetClientData(i)) == value) {
      list->SetSelection(int(i));
      return;
    }
  }
}

// Gives the data of the selected entry, or -1 when nothing is selected, so callers have to allow
// for -1.
int SelectedData(const wxWindow* window)
{
  const auto* list = static_cast<const wxChoice*>(window);
  const int selection = list->GetSelection();
  return selection == wxNOT_FOUND ? -1 : int(reinterpret_cast<std::intptr_t>(list->GetClientData(unsigned(selection))));
}

// Each entry carries its own position as data, so the values SelectByData and SelectedData handle
// for these lists are plain indexes. Nothing is selected afterwards until a Select method is
// called.
void Fill(wxChoice* list, const std::vector<std::wstring>& texts)
{
  list->Clear();
  for (std::size_t i = 0; i < texts.size(); ++i) list->Append(ui::ToWx(texts[i]), reinterpret_cast<void*>(std::intptr_t(i)));
}

}  // namespace

std::wstring BlackboardBuildingBlockUrl()
{
  return kmtutils::AppendProductUidParameter(kmtutils::GetProductWebSiteUrl() + L"/go/lms-building-block");
}

// link_ is created before CreateControls runs because the link control receives it there; its
// address is set later, in InitializePage. SetView comes last, when the controls exist.
template <class TView>
CPublishLms<TView>::CPublishLms(wxWindow* parent, IPublishControllerLms& controller,
                                const pyxtal_commons::IDlgTranslator* translator)
    : wxPanel(parent, WxId(kPublishLmsTemplate)), controller_(controller), translator_(translator),
      link_(std::make_shared<customcontrols::CHyperLink>())
{
  CreateControls();
  controller_.SetView(this);
}

template <class TView>
void CPublishLms<TView>::CreateControls()
{
  const auto at = [this](const Placement& p) { return ConvertDialogToPixels(wxPoint(p.x, p.y)); };
  const auto size = [this](const Placement& p) { return ConvertDialogToPixels(wxSize(p.w, p.h)); };
  const auto label = [&](int id, const char* text, const Placement& p) {
    // wxST_NO_AUTORESIZE keeps a label at its given size when its text changes. Captions are
    // swapped at run time and the course type text starts out empty, so without it their sizes
    // would follow each new text. A negative id marks a label that is never looked up again.
    wxWindow* window = new wxStaticText(this, id < 0 ? wxID_ANY : WxId(id), wxString::FromUTF8(text), at(p), size(p),
                                        wxST_NO_AUTORESIZE);
    if (id >= 0) controls_[id] = window;
  };
  const auto group = [&](int id, const char* text, const Placement& p) {
    controls_[id] = new wxStaticBox(this, WxId(id), wxString::FromUTF8(text), at(p), size(p));
  };
  const auto edit = [&](int id, const Placement& p, long style) {
    controls_[id] = new wxTextCtrl(this, WxId(id), wxEmptyString, at(p), size(p), style);
  };
  const auto choice = [&](int id, const Placement& p) { controls_[id] = new wxChoice(this, WxId(id), at(p), size(p)); };

  group(kLmsCourseGroup, "Course Information", {7, 7, 374, 122});
  label(-1, "Course type:", {14, 21, 62, 8});
  choice(kLmsCourseTypeList, {80, 19, 120, 12});
  label(kLmsCourseTypeText, "", {80, 21, 220, 8});
  controls_[kLmsCourseTypeText]->Hide();
  choice(kLmsEditionList, {204, 19, 100, 12});
  label(-1, "Course title:", {14, 35, 62, 8});
  edit(kLmsCourseTitle, {80, 33, 294, 12}, 0);
  // One label holds the captions of two boxes that share its row, and InitializePage splits it at
  // the "/" into "Lesson title:" and "Course identifier:". The keywords label below works the same
  // way.
  label(kLmsLessonLabel, "Lesson title:/Course identifier:", {14, 51, 62, 8});
  edit(kLmsLessonTitle, {80, 49, 294, 12}, 0);
  edit(kLmsCourseIdentifier, {80, 49, 294, 12}, 0);
  label(kLmsDescriptionLabel, "Description:", {14, 67, 62, 8});
  edit(kLmsDescription, {80, 65, 294, 40}, wxTE_MULTILINE);
  label(kLmsKeywordsLabel, "Keywords:/Course creator:", {14, 111, 62, 8});
  edit(kLmsKeywords, {80, 109, 294, 12}, 0);
  edit(kLmsCourseCreator, {80, 109, 294, 12}, 0);

  group(kLmsReportGroup, "Report Completion", {7, 133, 374, 46});
  label(kLmsSuccessLabel, "Report successfull status as:", {14, 147, 124, 8});
  choice(kLmsSuccessList, {140, 145, 100, 12});
  label(kLmsFailureLabel, "Report unsuccessfull status as:", {14, 163, 124, 8});
  choice(kLmsFailureList, {140, 161, 100, 12});
  const Placement linkPlace{14, 135, 300, 10};
  controls_[kLmsBlackboardLink] =
      new customcontrols::CHyperLinkView(this, WxId(kLmsBlackboardLink), "Get the building block for Blackboard", link_,
                                         L"", at(linkPlace), size(linkPlace));
  controls_[kLmsBlackboardLink]->Hide();
  SetClientSize(ConvertDialogToPixels(wxSize(388, 218)));

  for (int id : kLmsEditIds) controls_[id]->Bind(wxEVT_TEXT, &CPublishLms::OnText, this);
  for (int id : {kLmsCourseTypeList, kLmsEditionList, kLmsSuccessList, kLmsFailureList})
    controls_[id]->Bind(wxEVT_CHOICE, &CPublishLms::OnChoice, this);
}

// Translation has to come first, since it replaces the whole double caption that is split next.
// The positions are recorded before anything has moved, and the controller starts last, because
// its calls rely on both.
template <class TView>
void CPublishLms<TView>::InitializePage()
{
  pyxtal_commons::TranslateDialog(translator_, this);
  link_->SetUrl(BlackboardBuildingBlockUrl());
  std::tie(lessonLabel_, identifierLabel_) = SplitLabel(ui::FromWx(controls_[kLmsLessonLabel]->GetLabel()));
  std::tie(keywordsLabel_, creatorLabel_) = SplitLabel(ui::FromWx(controls_[kLmsKeywordsLabel]->GetLabel()));

  for (int id : kMovedIds) normal_[id] = controls_[id]->GetRect();
  const wxRect description = normal_[kLmsDescription];
  const wxPoint lessonCorner = controls_[kLmsLessonTitle]->GetPosition();
  // For Blackboard the description box takes the lesson title's corner and keeps its own size; its
  // label moves up likewise.
  blackboard_[kLmsDescription] = wxRect(lessonCorner, description.GetSize());
  blackboard_[kLmsDescriptionLabel] =
      wxRect(controls_[kLmsLessonLabel]->GetPosition(), normal_[kLmsDescriptionLabel].GetSize());
  // The group's bottom rises by what the rows below the moved description no longer need.
  const int rise = controls_[kLmsKeywords]->GetRect().GetBottom() - blackboard_[kLmsDescription].GetBottom();
  wxRect groupRect = normal_[kLmsCourseGroup];
  groupRect.height -= rise;
  blackboard_[kLmsCourseGroup] = groupRect;

  auto* success = static_cast<wxChoice*>(controls_[kLmsSuccessList]);
  auto* failure = static_cast<wxChoice*>(controls_[kLmsFailureList]);
  // Unlike the lists filled by Fill, these entries carry the data value of the status item, which
  // need not be its position.
  for (const LmsStatusItem& item : kLmsSuccessItems) success->Append(item.text, reinterpret_cast<void*>(std::intptr_t(item.data)));
  for (const LmsStatusItem& item : kLmsFailureItems) failure->Append(item.text, reinterpret_cast<void*>(std::intptr_t(item.data)));
  // Runs before Initialize, so that a page which also shows or hides the group box already has it
  // when the controller makes its first calls.
  AttachReportGroup();
  controller_.Initialize();
}

template <class TView>
wxWindow* CPublishLms<TView>::GetControlWindow(int id) const
{
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

template <class TView>
void CPublishLms<TView>::SetText(int id, const std::wstring& text)
{
  // ChangeValue: what the page shows from the record is no edit of it.
  static_cast<wxTextCtrl*>(controls_[id])->ChangeValue(ui::ToWx(text));
}

template <class TView> void CPublishLms<TView>::SetCourseTitle(const std::wstring& text) { SetText(kLmsCourseTitle, text); }
template <class TView> void CPublishLms<TView>::SetLessonTitle(const std::wstring& text) { SetText(kLmsLessonTitle, text); }
template <class TView> void CPublishLms<TView>::SetDescription(const std::wstring& text) { SetText(kLmsDescription, text); }
template <class TView> void CPublishLms<TView>::SetKeywords(const std::wstring& text) { SetText(kLmsKeywords, text); }
template <class TView>
void CPublishLms<TView>::SetCourseIdentifier(const std::wstring& text) { SetText(kLmsCourseIdentifier, text); }
template <class TView> void CPublishLms<TView>::SetCourseCreator(const std::wstring& text) { SetText(kLmsCourseCreator, text); }

template <class TView>
void CPublishLms<TView>::FillCourseTypes(const std::vector<std::wstring>& texts)
{
  Fill(static_cast<wxChoice*>(controls_[kLmsCourseTypeList]), texts);
}

template <class TView>
void CPublishLms<TView>::FillEditions(const std::vector<std::wstring>& texts)
{
  Fill(static_cast<wxChoice*>(controls_[kLmsEditionList]), texts);
}

template <class TView>
void CPublishLms<TView>::SelectCourseType(int value) { SelectByData(static_cast<wxChoice*>(controls_[kLmsCourseTypeList]), value); }
template <class TView> void CPublishLms<TView>::ShowCourseTypeList(bool show) { controls_[kLmsCourseTypeList]->Show(show); }
template <class TView>
void CPublishLms<TView>::SelectEdition(int value) { SelectByData(static_cast<wxChoice*>(controls_[kLmsEditionList]), value); }
template <class TView> void CPublishLms<TView>::ShowEditionList(bool show) { controls_[kLmsEditionList]->Show(show); }
template <class TView>
void CPublishLms<TView>::SetCourseTypeText(const std::wstring& text) { controls_[kLmsCourseTypeText]->SetLabel(ui::ToWx(text)); }
template <class TView> void CPublishLms<TView>::ShowCourseTypeText(bool show) { controls_[kLmsCourseTypeText]->Show(show); }

template <class TView>
void CPublishLms<TView>::ShowScormFields(bool show, bool report)
{
  // Captions and report rows are touched only when showing. Hiding one format's fields therefore
  // cannot undo what another format has just set, in whichever order the two calls come.
  if (show) {
    controls_[kLmsLessonLabel]->SetLabel(ui::ToWx(lessonLabel_));
    controls_[kLmsKeywordsLabel]->SetLabel(ui::ToWx(keywordsLabel_));
    ShowReportStatus(report);
  }
  controls_[kLmsLessonTitle]->Show(show);
  controls_[kLmsKeywords]->Show(show);
}

// The two SCORM versions share their fields and differ only in the report rows, which 1.2 shows
// and 2004 hides.
template <class TView> void CPublishLms<TView>::ShowScorm12Fields(bool show) { ShowScormFields(show, true); }
template <class TView> void CPublishLms<TView>::ShowScorm2004Fields(bool show) { ShowScormFields(show, false); }

// Uses the second half of each double caption and the boxes that lie under the SCORM ones. The
// SCORM fields have to be hidden separately, or both boxes would share one place.
template <class TView>
void CPublishLms<TView>::ShowAiccFields(bool show)
{
  if (show) {
    controls_[kLmsLessonLabel]->SetLabel(ui::ToWx(identifierLabel_));
    controls_[kLmsKeywordsLabel]->SetLabel(ui::ToWx(creatorLabel_));
    ShowReportStatus(true);
  }
  controls_[kLmsCourseIdentifier]->Show(show);
  controls_[kLmsCourseCreator]->Show(show);
}

// Moves the windows between the two recorded layouts. The lesson and keywords captions go, but
// their boxes are left alone, so these have to be hidden through the SCORM and AICC methods, or
// the moved description would lie over them.
template <class TView>
void CPublishLms<TView>::ShowBlackboardLayout(bool flag)
{
  controls_[kLmsLessonLabel]->Show(!flag);
  controls_[kLmsKeywordsLabel]->Show(!flag);
  controls_[kLmsBlackboardLink]->Show(flag);
  const auto& places = flag ? blackboard_ : normal_;
  for (const auto& [id, rect] : places) controls_[id]->SetSize(rect);
  // Going back to the normal layout does not bring the report rows back; the Show method of the
  // chosen format decides that.
  if (flag) ShowReportStatus(false);
}

template <class TView> void CPublishLms<TView>::FocusCourseTitle() { controls_[kLmsCourseTitle]->SetFocus(); }
template <class TView> void CPublishLms<TView>::FocusLessonTitle() { controls_[kLmsLessonTitle]->SetFocus(); }
template <class TView> ui::HWND CPublishLms<TView>::GetPageWindow() { return ui::ToHwnd(this); }
template <class TView>
void CPublishLms<TView>::SelectSuccessStatus(int value) { SelectByData(static_cast<wxChoice*>(controls_[kLmsSuccessList]), value); }
template <class TView>
void CPublishLms<TView>::SelectFailureStatus(int value) { SelectByData(static_cast<wxChoice*>(controls_[kLmsFailureList]), value); }

template <class TView>
void CPublishLms<TView>::ShowReportStatus(bool show)
{
  for (int id : {kLmsSuccessLabel, kLmsFailureLabel, kLmsSuccessList, kLmsFailureList}) controls_[id]->Show(show);
}

// Reached through user edits only, because SetText writes with ChangeValue, which raises no event.
template <class TView>
void CPublishLms<TView>::OnText(wxCommandEvent& event)
{
  const int id = ControlId(event.GetId());
  const std::wstring text = ui::FromWx(static_cast<wxTextCtrl*>(controls_[id])->GetValue());
  switch (id) {
  case kLmsCourseTitle: controller_.SetCourseTitle(text); break;
  case kLmsLessonTitle: controller_.SetLessonTitle(text); break;
  case kLmsDescription: controller_.SetDescription(text); break;
  case kLmsKeywords: controller_.SetKeywords(text); break;
  case kLmsCourseIdentifier: controller_.SetCourseIdentifier(text); break;
  case kLmsCourseCreator: controller_.SetCourseCreator(text); break;
  default: break;
  }
}

template <class TView>
void CPublishLms<TView>::OnChoice(wxCommandEvent& event)
{
  const int id = ControlId(event.GetId());
  if (id == kLmsCourseTypeList)
    controller_.SetCourseTypeIndex(SelectedData(controls_[id]));
  else if (id == kLmsEditionList)
    controller_.SetEditionIndex(SelectedData(controls_[id]));
  else
    controller_.SetReportStatus(SelectedData(controls_[kLmsSuccessList]), SelectedData(controls_[kLmsFailureList]));
}

// The member definitions sit in this source file, so other files can use only the instantiations
// made here. A further view type needs its own line.
template class CPublishLms<IPublishLms>;

// The base method toggles the labels and lists of the two report rows and leaves the surrounding
// group box alone. This page takes the box along, once AttachReportGroup has stored it; before
// that the pointer may be null.
void CPublishLmsLumbrel::ShowReportStatus(bool show)
{
  CPublishLms::ShowReportStatus(show);
  if (reportGroup_ != nullptr) reportGroup_->Show(show);
}

void CPublishLmsLumbrel::AttachReportGroup() { reportGroup_ = controls_[kLmsReportGroup]; }

}  // namespace publish
