/*
 * Logs engine calls as text and answers the codes a test has set, without playing anything.
 */
#include "shell/fake_media_backend.h"

#include <string>

// Calls the handler at once on the caller's thread; without a handler the event is lost.
void CFakeMediaBackend::Raise(const MediaEvent& event)
{
  if (handler_) handler_(event);
}

win32::HRESULT CFakeMediaBackend::Record(const std::wstring& call, const std::wstring& line)
{
  // Logged before the failure lookup, so failing calls appear too. Failures are keyed by the bare
  // name: "Seek" covers "Seek 1500".
  calls_->push_back(line.empty() ? call : line);
  const auto failure = failures_.find(call);
  return failure == failures_.end() ? win32::S_OK : failure->second;
}

win32::HRESULT CFakeMediaBackend::Load(const std::filesystem::path& file)
{
  return Record(L"Load", L"Load " + file.wstring());
}

win32::HRESULT CFakeMediaBackend::Seek(std::int64_t milliseconds)
{
  return Record(L"Seek", L"Seek " + std::to_wstring(milliseconds));
}

void CFakeMediaBackend::PlaceVideo(ui::HWND, std::optional<VideoRect> rect)
{
  if (!rect) {
    calls_->push_back(L"Place none");
    return;
  }
  calls_->push_back(L"Place " + std::to_wstring(rect->width) + L"x" + std::to_wstring(rect->height) + L" at " +
                   std::to_wstring(rect->x) + L"," + std::to_wstring(rect->y));
}
