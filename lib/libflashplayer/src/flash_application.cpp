/*
 * Routes named calls from a movie to registered handlers and sends queued requests to the movie
 * through the player. Dispatch finds the handler, builds XML from its result and sets that as the
 * player's return value. QueueCall keeps the queue sorted by priority, and ProcessQueuedCalls
 * sends from its back until it is empty or the time budget is spent.
 */
#include "libflashplayer/flash_application.h"

#include <stdexcept>

#include <kmtutils/tick_count.h>

#include "libflashplayer/flash_xml.h"

namespace libflashplayer {

template <class Interface>
void CFlashApplicationImpl<Interface>::RegisterHandler(const std::wstring& name, const FlashCallHandler& handler)
{
  if (handlers_.count(name))
    throw std::logic_error("handler for event already registered");
  handlers_.emplace(name, handler);
}

template <class Interface>
void CFlashApplicationImpl<Interface>::Dispatch(const std::wstring& name, const IFlashCall& call)
{
  const auto it = handlers_.find(name);
  // A name without a handler leaves the return value unset.
  if (it == handlers_.end())
    return;
  const CFlashType result = it->second(call);
  player_->SetReturnValue(BuildReturnValue(result.GetValue()));
}

template <class Interface>
void CFlashApplicationImpl<Interface>::QueueCall(const std::wstring& requestXml, std::uint32_t priority)
{
  // The lowest priority stays in front. Stopping at an equal priority puts the newcomer before its
  // older equals, which therefore leave from the back first: after 5A, queueing 5B gives [5B, 5A]
  // and 5A is sent first.
  auto it = queue_.begin();
  while (it != queue_.end() && it->second < priority)
    ++it;
  queue_.insert(it, {requestXml, priority});
}

template <class Interface>
void CFlashApplicationImpl<Interface>::ProcessQueuedCalls(std::uint32_t budgetMs)
{
  const std::uint32_t start = kmtutils::GetTickCount();
  bool sentOne = false;
  while (!queue_.empty()) {
    // Tested after the first send, so that even a budget spent before it sends one request.
    // The unsigned difference survives the wrap of the tick counter.
    if (sentOne && budgetMs != 0 && kmtutils::GetTickCount() - start >= budgetMs)
      break;
    // Taken off the queue before the call, so that a request whose call throws is not sent again.
    const std::wstring request = std::move(queue_.back().first);
    queue_.pop_back();
    player_->CallFunction(request);
    sentOne = true;
  }
}

template <class Interface>
std::size_t CFlashApplicationImpl<Interface>::GetQueuedCount() const
{
  return queue_.size();
}

template <class Interface>
std::vector<std::wstring> CFlashApplicationImpl<Interface>::GetHandlerNames() const
{
  std::vector<std::wstring> names;
  for (const auto& [name, handler] : handlers_)
    names.push_back(name);
  return names;
}

template class CFlashApplicationImpl<IFlashApplication>;

}  // namespace libflashplayer
