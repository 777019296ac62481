#include "moviehost/movie_host.h"

#include <gdk/gdkkeysyms.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cwchar>
#include <deque>
#include <iostream>
#include <map>
#include <optional>

#include <wx/nativewin.h>
#include <wx/sizer.h>

#include "moviehost/movie_file_map.h"

namespace moviehost {

using libflashplayer::IShockwaveFlashEvents;
using namespace win32;  // the result codes
namespace fs = std::filesystem;

namespace {

const char* const kMessageHandler = "moviehost";
// How long a call waits for the page being loaded (microseconds).
constexpr gint64 kPageLoadWait = 10 * G_USEC_PER_SEC;

// Runs before every page: WebKitGTK 2.50 stops the whole program on an assertion when a page
// asks for a new window, so no page gets to ask (window.open gives null, links that target
// another window do nothing).
const char* const kNoNewWindows =
    "window.open = function () { return null; };"
    "document.addEventListener('click', function (e) {"
    "  var a = e.target && e.target.closest ? e.target.closest('a[target]') : null;"
    "  if (a && a.target !== '_self') e.preventDefault();"
    "}, true);";

std::string ToUtf8(const std::wstring& text) { return std::string(wxString(text).utf8_str()); }
std::wstring FromUtf8(const char* text) { return wxString::FromUTF8(text ? text : "").ToStdWstring(); }

// How the page's bridge begins every request: the name attribute, then the start tag's end.
const wchar_t kRequestOpen[] = L"<invoke name=\"";
const wchar_t kRequestNameEnd[] = L"\" returntype=\"xml\">";

// The name a request begins with in the bridge's form, or nothing for any other text. The name
// holds no reference, markup or control character, so it is exactly the name a hosting window
// reads from the whole text (which cannot name another: the start tag ends right after it).
std::optional<std::wstring> BridgeRequestName(const std::wstring& request)
{
  const std::wstring open = kRequestOpen;
  if (request.compare(0, open.size(), open) != 0) return std::nullopt;
  const std::size_t end = request.find(L'"', open.size());
  if (end == std::wstring::npos || request.compare(end, std::wcslen(kRequestNameEnd), kRequestNameEnd) != 0)
    return std::nullopt;
  std::wstring name = request.substr(open.size(), end - open.size());
  if (std::any_of(name.begin(), name.end(), [](wchar_t c) { return c == L'&' || c == L'<' || c < 0x20; }))
    return std::nullopt;
  return name;
}

// A name from the page for a log line: one line, of a sane length.
std::string LogText(const std::wstring& name)
{
  constexpr std::size_t kLongest = 120;
  std::wstring text = name.substr(0, kLongest);
  for (wchar_t& c : text)
    if (c < 0x20 || c == 0x7F) c = L'?';
  return ToUtf8(text) + (name.size() > kLongest ? "..." : "");
}

// A JavaScript string literal of the text (JSON's escapes, plus the two line separators that
// end a JavaScript line).
std::string ScriptString(const std::string& utf8)
{
  std::string out = "\"";
  out.reserve(utf8.size() + 2);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char* const digits = "0123456789abcdef";
      out += "\\u00";
      out += digits[c >> 4];
      out += digits[c & 15];
    } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The web views of the hosts alive, for the scheme handler that every view shares.
std::map<WebKitWebView*, CMovieHost::CImpl*>& Hosts()
{
  static std::map<WebKitWebView*, CMovieHost::CImpl*> hosts;
  return hosts;
}

}  // namespace

class CMovieHost::CImpl : public libflashplayer::IShockwaveFlash,
                          public libflashplayer::IFlashControl,
                          public std::enable_shared_from_this<CImpl> {
public:
  CImpl(CMovieHost* window, fs::path hostFolder) : window_(window), files_(std::move(hostFolder)) {}

  ~CImpl() override { Detach(); }

  void Detach()
  {
    if (!view_) return;
    Hosts().erase(view_);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
    g_signal_handlers_disconnect_by_data(view_, this);
    view_ = nullptr;
    native_ = nullptr;
  }

  HRESULT Create()
  {
    if (view_) return S_OK;
    // Every movie has the same origin: in a shared context one movie would read what another
    // stored. Each view gets an ephemeral context of its own, whose website data lives in
    // memory and goes with the view (a persistent context writes its stores under the user's
    // data folder even when its views are ephemeral).
    WebKitWebView* prepared = TakePreparedView();
    WebKitWebView* view = prepared ? prepared : NewView();
    if (!view) return E_FAIL;
    // The window takes the view's one reference and destroys it with itself.
    native_ = new wxNativeWindow(window_, wxID_ANY, GTK_WIDGET(view));
    // A prepared view was held by a reference of its own, which the window's now replaces.
    if (prepared) g_object_unref(prepared);
    if (!native_->GetHandle()) {
      native_->Destroy();
      native_ = nullptr;
      return E_FAIL;
    }
    view_ = view;
    Hosts()[view_] = this;
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view_), FALSE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(native_, 1, wxEXPAND);
    window_->SetSizer(sizer);
    window_->Layout();

    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    webkit_user_content_manager_register_script_message_handler(content, kMessageHandler);
    InstallUserScripts();
    g_signal_connect(content, "script-message-received::moviehost", G_CALLBACK(&CImpl::OnScriptMessage), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&CImpl::OnDecidePolicy), this);
    g_signal_connect(view_, "create", G_CALLBACK(&CImpl::OnCreateWindow), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(&CImpl::OnContextMenu), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(&CImpl::OnButtonPress), this);
    g_signal_connect(view_, "key-press-event", G_CALLBACK(&CImpl::OnKey), this);
    g_signal_connect(view_, "key-release-event", G_CALLBACK(&CImpl::OnKey), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&CImpl::OnLoadChanged), this);
    return S_OK;
  }

  // The scripts that run before every page: the window guard and the granted folders, which
  // bridge.fileUrl turns file paths into addresses with.
  void InstallUserScripts()
  {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    webkit_user_content_manager_remove_all_scripts(content);
    for (const std::string& source : {std::string(kNoNewWindows), GrantsScript()}) {
      WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
    }
  }

  static std::string ListScript(const std::vector<std::pair<std::string, std::string>>& entries)
  {
    std::string list;
    for (const auto& [path, url] : entries)
      list += (list.empty() ? "[" : ",[") + ScriptString(path) + "," + ScriptString(url) + "]";
    return "Object.freeze([" + list + "])";
  }

  std::string GrantsScript() const
  {
    return "window.moviehostGrants = " + ListScript(grants_) + "; window.moviehostFileGrants = " + ListScript(fileGrants_) + ";";
  }

  // A granted folder or file, both as the hosting window names it and as it really is.
  std::string Grant(const fs::path& path, bool file)
  {
    const std::string url = file ? files_.GrantFile(path) : files_.GrantFolder(path);
    auto& entries = file ? fileGrants_ : grants_;
    std::error_code error;
    for (fs::path name : {fs::absolute(path, error).lexically_normal(), fs::canonical(path, error)}) {
      std::string text = name.string();
      while (text.size() > 1 && text.back() == '/') text.pop_back();
      if (text.empty()) continue;
      const std::pair<std::string, std::string> entry{text, url};
      if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
    }
    if (view_) {
      InstallUserScripts();
      if (!page_.empty()) Evaluate(GrantsScript(), false);
    }
    return url;
  }

  // IFlashControl
  std::shared_ptr<libflashplayer::IShockwaveFlash> QueryShockwaveFlash() override { return shared_from_this(); }

  // IShockwaveFlash
  HRESULT LoadMovie(int, const std::wstring& url) override
  {
    if (!view_) return E_FAIL;
    try {
      page_ = files_.SetMovie(fs::path(url), requests_);
    } catch (const std::exception&) {
      return E_INVALIDARG;
    }
    loading_ = true;
    webkit_web_view_load_uri(view_, page_.c_str());
    return S_OK;
  }

  HRESULT put_AllowScriptAccess(const std::wstring&) override { return S_OK; }

  HRESULT SetReturnValue(const std::wstring& value) override
  {
    if (answers_.empty()) return E_UNEXPECTED;
    answers_.back() = value;
    return S_OK;
  }

  HRESULT CallFunction(const std::wstring& request, std::optional<std::wstring>& response) override
  {
    response.reset();
    if (!view_) return E_FAIL;
    // A call right after the load (the application's first calls) waits for the page's scripts,
    // which register the movie's callbacks; a page that never finishes gets the call anyway.
    const gint64 until = g_get_monotonic_time() + kPageLoadWait;
    const auto alive = std::weak_ptr<CImpl>(shared_from_this());
    while (loading_ && g_get_monotonic_time() < until) {
      g_main_context_iteration(nullptr, FALSE);
      if (alive.expired() || !view_) return E_FAIL;
      g_usleep(1000);
    }
    if (!view_) return E_FAIL;
    const auto script = "bridge.invoke(" + ScriptString(ToUtf8(request)) + ")";
    const auto result = Evaluate(script, true);
    if (!result) return E_FAIL;
    response = FromUtf8(result->c_str());
    return S_OK;
  }

  HRESULT put_Menu(bool) override { return S_OK; }

  HRESULT get_FlashVersion(std::int32_t& version) override
  {
    version = 0x000A0000;
    return S_OK;
  }

  HRESULT Advise(const std::shared_ptr<IShockwaveFlashEvents>& sink, std::uint32_t& cookie) override
  {
    if (!sink) return E_POINTER;
    cookie = ++lastCookie_;
    sinks_[cookie] = sink;
    return S_OK;
  }

  HRESULT Unadvise(std::uint32_t cookie) override { return sinks_.erase(cookie) ? S_OK : E_FAIL; }

  // Runs a script in the page; with wait, pumps the main context until its result is in (the
  // page's requests are delivered meanwhile) and gives its text, or nothing when it failed.
  std::optional<std::string> Evaluate(const std::string& script, bool wait)
  {
    struct CSlot {
      bool done = false;
      std::optional<std::string> text;
    };
    auto slot = wait ? new std::shared_ptr<CSlot>(std::make_shared<CSlot>()) : nullptr;
    const std::shared_ptr<CSlot> mine = slot ? *slot : nullptr;
    webkit_web_view_evaluate_javascript(
        view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        wait ? +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* slot = static_cast<std::shared_ptr<CSlot>*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (value) {
            char* text = jsc_value_to_string(value);
            (*slot)->text = text ? text : "";
            g_free(text);
            g_object_unref(value);
          }
          if (error) g_error_free(error);
          (*slot)->done = true;
          delete slot;
        }
             : nullptr,
        slot);
    if (!wait) return std::nullopt;
    while (!mine->done) g_main_context_iteration(nullptr, TRUE);
    return mine->text;
  }

  void OnRequest(const std::string& message)
  {
    const std::size_t colon = message.find(':');
    if (colon == std::string::npos) return;
    const std::string id = message.substr(0, colon);
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return;
    const std::wstring request = FromUtf8(message.c_str() + colon + 1);

    // The page can make any request (a SWF's call names a script, which the player evaluates),
    // so only the window's declared ones get through, and only in the bridge's own form; the
    // page's promise still settles.
    const std::optional<std::wstring> name = BridgeRequestName(request);
    if (!name || std::find(declared_.begin(), declared_.end(), *name) == declared_.end()) {
      if (name)
        std::cerr << "movie host: request \"" << LogText(*name) << "\" dropped: its window does not declare it\n";
      else
        std::cerr << "movie host: a request not in the bridge's form was dropped: \"" << LogText(request) << "\"\n";
      Evaluate("bridge.answer(" + id + ",null)", false);
      return;
    }

    answers_.emplace_back();
    auto alive = std::weak_ptr<CImpl>(shared_from_this());
    auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks) {
      try {
        sink->FlashCall(request.c_str());
      } catch (...) {
        // Exceptions never cross WebKit's frames; the handler reports its own errors.
      }
      if (alive.expired() || !view_) return;
    }
    const std::optional<std::wstring> answer = answers_.back();
    answers_.pop_back();
    Evaluate("bridge.answer(" + id + "," + (answer ? ScriptString(ToUtf8(*answer)) : std::string("null")) + ")", false);
  }

  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
  {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    char* text = jsc_value_to_string(value);
    const std::string message = text ? text : "";
    g_free(text);
    static_cast<CImpl*>(data)->OnRequest(message);
  }

  // Only the movie's own page is shown; links, other navigation and new windows go nowhere.
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
  {
    auto* self = static_cast<CImpl*>(data);
    // A new window is refused where it would be made ("create"): ignoring its policy
    // decision stops WebKit 2.50 on an assertion.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
      return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      std::string target = uri ? uri : "";
      target = target.substr(0, target.find('#'));
      if (!self->page_.empty() && target == self->page_) return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
  {
    // The blank page the view starts with may end after the movie's load was asked for.
    auto* self = static_cast<CImpl*>(data);
    if (event != WEBKIT_LOAD_FINISHED || !self->view_) return;
    const char* uri = webkit_web_view_get_uri(self->view_);
    std::string page = uri ? uri : "";
    if (page.substr(0, page.find('#')) == self->page_) self->loading_ = false;
  }

  static GtkWidget* OnCreateWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  // The movie has no context menu of the page's own.
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) { return TRUE; }

  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data)
  {
    auto* self = static_cast<CImpl*>(data);
    if (self->input_ && (event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS))
      self->input_->OnMovieMouseDown(static_cast<int>(event->button), event->type == GDK_2BUTTON_PRESS);
    return FALSE;
  }

  static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
  {
    auto* self = static_cast<CImpl*>(data);
    const bool down = event->type == GDK_KEY_PRESS;
    if (event->keyval == GDK_KEY_Menu) {
      if (!down && self->input_) self->input_->OnMovieContextMenuKey();
      return TRUE;
    }
    if (event->keyval == GDK_KEY_Escape && down && self->escape_ && self->input_) self->input_->OnMovieEscape();
    return FALSE;
  }

  // The page scheme on a view's context, before the view loads anything.
  // Every view gets an ephemeral context of its own (see Create).
  static WebKitWebView* NewView()
  {
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    PrepareContext(context);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    g_object_unref(context);
    return view;
  }

  // Views made ahead of their hosts, oldest first: each already has its web process.
  static std::deque<WebKitWebView*>& PreparedViews()
  {
    static std::deque<WebKitWebView*> views;
    return views;
  }

  static WebKitWebView* TakePreparedView()
  {
    if (PreparedViews().empty()) return nullptr;
    WebKitWebView* view = PreparedViews().front();
    PreparedViews().pop_front();
    return view;
  }

  static void PrepareContext(WebKitWebContext* context)
  {
    // Without a language the player stops under the "C" locale.
    const gchar* languages[] = {"en-US", nullptr};
    webkit_web_context_set_preferred_languages(context, languages);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), kScheme);
    webkit_web_context_register_uri_scheme(context, kScheme, &CImpl::OnSchemeRequest, nullptr, nullptr);
  }

  static void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer)
  {
    const auto host = Hosts().find(webkit_uri_scheme_request_get_web_view(request));
    std::optional<CMovieFile> file;
    if (host != Hosts().end()) file = host->second->files_.Resolve(webkit_uri_scheme_request_get_uri(request));
    gchar* bytes = nullptr;
    gsize size = 0;
    if (!file || !g_file_get_contents(file->path.c_str(), &bytes, &size, nullptr)) {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    GBytes* data = g_bytes_new_take(bytes, size);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    webkit_uri_scheme_response_set_content_type(response, file->mimeType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", file->contentSecurityPolicy.c_str());
    soup_message_headers_append(headers, "Content-Type", file->mimeType.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(data);
  }

  CMovieHost* window_;
  CMovieFileMap files_;
  wxNativeWindow* native_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::string page_;
  // The hosting window's requests, and the same names for the SWF wrapper.
  std::vector<std::wstring> declared_;
  std::vector<std::string> requests_;
  // Granted folders and single files by path, with their addresses.
  std::vector<std::pair<std::string, std::string>> grants_;
  std::vector<std::pair<std::string, std::string>> fileGrants_;
  std::map<std::uint32_t, std::shared_ptr<IShockwaveFlashEvents>> sinks_;
  std::uint32_t lastCookie_ = 0;
  // One answer slot per request being handled, innermost last.
  std::vector<std::optional<std::wstring>> answers_;
  IMovieInputListener* input_ = nullptr;
  bool escape_ = false;
  // From LoadMovie until the page has finished loading.
  bool loading_ = false;
};

CMovieHost::CMovieHost(wxWindow* parent, fs::path hostFolder)
    : wxPanel(parent, wxID_ANY), impl_(std::make_shared<CImpl>(this, std::move(hostFolder)))
{
}

CMovieHost::~CMovieHost() { impl_->Detach(); }

HRESULT CMovieHost::CreateControl(const std::wstring&) { return impl_->Create(); }

HRESULT CMovieHost::QueryControl(std::shared_ptr<libflashplayer::IFlashControl>& control)
{
  if (!impl_->view_) return E_FAIL;
  control = impl_;
  return S_OK;
}

void CMovieHost::SetMovieRequests(const std::vector<std::wstring>& names)
{
  impl_->declared_ = names;
  impl_->requests_.clear();
  for (const std::wstring& name : names) impl_->requests_.push_back(ToUtf8(name));
}

void* CMovieHost::GetNativeView() const { return impl_->view_; }
std::string CMovieHost::GrantFolder(const fs::path& folder) { return impl_->Grant(folder, false); }
std::string CMovieHost::GrantFile(const fs::path& file) { return impl_->Grant(file, true); }
void CMovieHost::SetInputListener(IMovieInputListener* listener) { impl_->input_ = listener; }
void CMovieHost::SetEscapeReported(bool reported) { impl_->escape_ = reported; }

void CMovieHost::Cut()
{
  if (impl_->view_) webkit_web_view_execute_editing_command(impl_->view_, WEBKIT_EDITING_COMMAND_CUT);
}
void CMovieHost::Copy()
{
  if (impl_->view_) webkit_web_view_execute_editing_command(impl_->view_, WEBKIT_EDITING_COMMAND_COPY);
}
void CMovieHost::Paste()
{
  if (impl_->view_) webkit_web_view_execute_editing_command(impl_->view_, WEBKIT_EDITING_COMMAND_PASTE);
}

CMovieHost* CreateMovieHost(wxWindow* parent, const fs::path& hostFolder) { return new CMovieHost(parent, hostFolder); }

void PrepareMovieHost()
{
  WebKitWebView* view = CMovieHost::CImpl::NewView();
  if (!view) return;
  g_object_ref_sink(view);
  // An empty page starts the view's web process now, while the program does the rest of its start.
  webkit_web_view_load_uri(view, "about:blank");
  CMovieHost::CImpl::PreparedViews().push_back(view);
}

std::size_t PreparedMovieHosts() { return CMovieHost::CImpl::PreparedViews().size(); }

void ReleasePreparedMovieHosts()
{
  while (WebKitWebView* view = CMovieHost::CImpl::TakePreparedView()) {
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
  }
}

}  // namespace moviehost
