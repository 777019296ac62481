// The transfer functions Xerces' network accessor calls, renamed in our copy of its archive.
// Every transfer ends at once as an unsupported protocol, so the parser raises its own
// MalformedURLException and never opens a socket, and libcurl and its thirty libraries are not
// loaded by every program that parses XML.
#include <curl/curl.h>
#include <sys/select.h>

extern "C" {

CURLcode tessaly_offline_curl_global_init(long) { return CURLE_OK; }
void tessaly_offline_curl_global_cleanup() {}

CURL* tessaly_offline_curl_easy_init() { return nullptr; }
CURLcode tessaly_offline_curl_easy_setopt(CURL*, CURLoption, ...) { return CURLE_UNSUPPORTED_PROTOCOL; }
CURLcode tessaly_offline_curl_easy_getinfo(CURL*, CURLINFO, ...) { return CURLE_UNSUPPORTED_PROTOCOL; }
void tessaly_offline_curl_easy_cleanup(CURL*) {}

CURLM* tessaly_offline_curl_multi_init() { return nullptr; }
CURLMcode tessaly_offline_curl_multi_add_handle(CURLM*, CURL*) { return CURLM_OK; }
CURLMcode tessaly_offline_curl_multi_remove_handle(CURLM*, CURL*) { return CURLM_OK; }
CURLMcode tessaly_offline_curl_multi_cleanup(CURLM*) { return CURLM_OK; }

CURLMcode tessaly_offline_curl_multi_perform(CURLM*, int* running)
{
  *running = 1;
  return CURLM_OK;
}

// Reports the one transfer as finished with an unsupported protocol; the caller throws on it.
CURLMsg* tessaly_offline_curl_multi_info_read(CURLM*, int* remaining)
{
  thread_local CURLMsg message;
  message = CURLMsg{};
  message.msg = CURLMSG_DONE;
  message.data.result = CURLE_UNSUPPORTED_PROTOCOL;
  *remaining = 0;
  return &message;
}

CURLMcode tessaly_offline_curl_multi_fdset(CURLM*, fd_set*, fd_set*, fd_set*, int* max_fd)
{
  *max_fd = -1;
  return CURLM_OK;
}

CURLMcode tessaly_offline_curl_multi_timeout(CURLM*, long* timeout)
{
  *timeout = 0;
  return CURLM_OK;
}

curl_slist* tessaly_offline_curl_slist_append(curl_slist* list, const char*) { return list; }
void tessaly_offline_curl_slist_free_all(curl_slist*) {}
}
