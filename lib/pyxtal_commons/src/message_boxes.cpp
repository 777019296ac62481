/*
 * Builds and shows the program's message boxes. Texts come from three catalogues held in the
 * message state, get their placeholders replaced where they have them, and end in ShowMessage,
 * which adds the shared caption and returns the box's answer. A catalogue must be installed before
 * the first box that draws on it.
 */
#include "pyxtal_commons/message_boxes.h"

#include "kmtutils/placeholders.h"
#include "kmtutils/text.h"
#include "message_state.h"
#include "ui/message_box.h"
#include "win32/constants.h"

namespace pyxtal_commons {

namespace {

using kmtutils::PlaceholderMap;

std::wstring Fill(std::wstring text, const PlaceholderMap& values)
{
  return kmtutils::ReplacePlaceholders(text, values);
}

// The icon and the button set occupy separate bits of the type, so they combine with a bitwise or.
constexpr unsigned kQuestionYesNo = win32::MB_ICONQUESTION | win32::MB_YESNO;
constexpr unsigned kQuestionOkCancel = win32::MB_ICONQUESTION | win32::MB_OKCANCEL;

// The pointer is null until start-up sets it, so the check has to stay ahead of the dereference.
// It is read afresh on each call, so a catalogue installed later serves the next box.
IMessagesCommon& Common()
{
  IMessagesCommon* messages = GetMessageState().common;
  CheckMessagesInitialized(messages);
  return *messages;
}

IMessagesOnline& Online()
{
  IMessagesOnline* messages = GetMessageState().online;
  CheckMessagesInitialized(messages);
  return *messages;
}

IMessagesLms& Lms()
{
  IMessagesLms* messages = GetMessageState().lms;
  CheckMessagesInitialized(messages);
  return *messages;
}

std::wstring MinMaxText(const std::wstring& text, std::uint32_t min, std::uint32_t max)
{
  return FormatMinMax(text, kmtutils::ToWString(min), kmtutils::ToWString(max));
}

}  // namespace

int ShowMessage(HWND owner, const std::wstring& text, unsigned type)
{
  return ui::ShowMessageBox(owner, text, GetMessageState().caption, type);
}

int ShowWarning(HWND owner, const std::wstring& text) { return ShowMessage(owner, text, win32::MB_ICONWARNING); }

int ShowError(HWND owner, const std::wstring& text) { return ShowMessage(owner, text, win32::MB_ICONERROR); }

std::wstring FormatMinMax(const std::wstring& text, const std::wstring& min, const std::wstring& max)
{
  // With min 10 and max 500, a text "{MIN} to {MAX}" becomes "10 to 500".
  return Fill(text, {{L"{MIN}", min}, {L"{MAX}", max}});
}

int ShowWidthIsInvalid(HWND owner, std::uint32_t min, std::uint32_t max)
{
  return ShowWarning(owner, MinMaxText(Common().GetWidthIsInvalid(), min, max));
}

int ShowHeightIsInvalid(HWND owner, std::uint32_t min, std::uint32_t max)
{
  return ShowWarning(owner, MinMaxText(Common().GetHeightIsInvalid(), min, max));
}

int ShowFrameRateIsInvalid(HWND owner, std::uint32_t min, std::uint32_t max)
{
  return ShowWarning(owner, MinMaxText(Common().GetFrameRateIsInvalid(), min, max));
}

int ShowSpecifyFileName(HWND owner) { return ShowWarning(owner, Common().GetSpecifyFileName()); }

int ShowSpecifyFolder(HWND owner) { return ShowWarning(owner, Common().GetSpecifyFolder()); }

int ShowSpecifyFtp(HWND owner) { return ShowWarning(owner, Common().GetSpecifyFtp()); }

int AskComponentCheckFlashLaunch(HWND owner, const std::wstring& product, std::int32_t version)
{
  const std::wstring text = Fill(Common().GetComponentCheckFlashLaunch(),
                                 {{L"{VERSION}", kmtutils::IntToWString(version)}, {L"{PRODUCT}", product}});
  return ShowMessage(owner, text, kQuestionYesNo);
}

int ShowComponentCheckReinstall(HWND owner, const std::wstring& components, const std::wstring& product,
                                bool closePowerPoint)
{
  IMessagesCommon& messages = Common();
  // Both variants are filled from the same map below, so either text may name {COMPONENTS} and
  // {PRODUCT}.
  const std::wstring text =
      closePowerPoint ? messages.GetComponentCheckReinstallClosePowerPoint() : messages.GetComponentCheckReinstall();
  return ShowError(owner, Fill(text, {{L"{COMPONENTS}", components}, {L"{PRODUCT}", product}}));
}

int ShowOnlineNetworkError(HWND owner, std::int32_t code, const std::wstring& description)
{
  // Number and description share the single {CODE} placeholder: code -5 with "timeout" gives "-5
  // (timeout)". An empty description still leaves its brackets.
  const std::wstring value = kmtutils::IntToWString(code) + L" (" + description + L")";
  return ShowError(owner, Fill(Common().GetOnlineNetworkError(), {{L"{CODE}", value}}));
}

int ShowOnlineServerError(HWND owner, std::uint32_t code, const std::wstring& message)
{
  // This text and the network error come from the common catalogue, so both boxes work without the
  // online one. Unlike there, the code and the message fill separate placeholders here.
  return ShowError(owner, Fill(Common().GetOnlineServerError(),
                               {{L"{CODE}", kmtutils::ToWString(code)}, {L"{MESSAGE}", message}}));
}

int ShowOnlineBadLoginPasswordUrl(HWND owner) { return ShowWarning(owner, Online().GetOnlineBadLoginPasswordUrl()); }

int ShowOnlineBadUrl(HWND owner) { return ShowMessage(owner, Online().GetOnlineBadUrl(), win32::MB_ICONINFORMATION); }

int AskOnlineUpdateAccountSubscription(HWND owner)
{
  return ShowMessage(owner, Online().GetOnlineUpdateAccountSubscription(), kQuestionYesNo);
}

int ShowOnlineErrorEmptyName(HWND owner) { return ShowWarning(owner, Online().GetOnlineErrorEmptyName()); }

int ShowOnlinePermissionsRewrite(HWND owner) { return ShowWarning(owner, Online().GetOnlinePermissionsRewrite()); }

int AskOnlineResourceExists(HWND owner, const std::wstring& name)
{
  // The buttons are OK and Cancel, not the Yes and No of the other two questions, so a caller has
  // to test for a different answer.
  return ShowMessage(owner, Fill(Online().GetOnlineErrorResourceExists(), {{L"{NAME}", name}}), kQuestionOkCancel);
}

// Of the boxes here, just this one and the next need the Lms catalogue.
int ShowCourseTitleEmpty(HWND owner) { return ShowWarning(owner, Lms().GetCourseTitleEmpty()); }

int ShowLessonTitleEmpty(HWND owner) { return ShowWarning(owner, Lms().GetLessonTitleEmpty()); }

}  // namespace pyxtal_commons
