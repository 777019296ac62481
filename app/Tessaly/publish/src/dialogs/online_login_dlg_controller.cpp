/*
 * Joins the online login dialog to the libraries behind it: the controller hands the dialog's need
 * for stage texts and HTTP services on to them, and RunOnlineLoginDialog shows the dialog through
 * the publish dialog views.
 */
#include "publish/online_login_dlg_controller.h"

#include <libpxonline/online_exception.h>
#include <libtvonline/http_service.h>
#include <win32/constants.h>

#include "publish/publish_dialog_views.h"

namespace publish {

std::wstring COnlineLoginDlgController::GetStageText(std::int32_t stage) { return libpxonline::GetOnlineStageText(stage); }

boost::shared_ptr<libtvonline::IHttpService> COnlineLoginDlgController::CreateHttpService(
    libtvonline::IHttpServiceProgress* listener, const std::wstring& serviceUrl, const std::wstring& productId)
{
  return libtvonline::CreateHttpService(listener, serviceUrl, productId);
}

int RunOnlineLoginDialog(ui::HWND parent, libtvonline::IOnlineLoginDlgController& controller)
{
  // Without views nothing can be shown, and the caller gets the same result as for a cancelled
  // login.
  IPublishDialogViews* views = GetPublishDialogViews();
  return views != nullptr ? views->RunTVOLoginDlg(parent, controller) : win32::IDCANCEL;
}

}  // namespace publish
