#pragma once
// A table of named handlers bound to one player, and a queue of prepared requests for its
// movie that are sent within a time budget.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>

#include "libflashplayer/flash_call.h"
#include "libflashplayer/flash_player.h"
#include "libflashplayer/flash_types.h"

namespace libflashplayer {

using FlashCallHandler = boost::function<CFlashType(const IFlashCall&)>;

class IFlashApplication {
public:
  // std::logic_error "handler for event already registered" when the name has one.
  virtual void RegisterHandler(const std::wstring& name, const FlashCallHandler& handler) = 0;
  // Runs the name's handler and answers the movie with its result; a name without a handler
  // is ignored and no return value is set.
  virtual void Dispatch(const std::wstring& name, const IFlashCall& call) = 0;
  // Higher priorities go first; among equal ones the first queued.
  virtual void QueueCall(const std::wstring& requestXml, std::uint32_t priority) = 0;
  // Sends queued requests until the budget in milliseconds is spent (0: all of them). The
  // first request always goes; what is left stays queued.
  virtual void ProcessQueuedCalls(std::uint32_t budgetMs) = 0;
  virtual std::size_t GetQueuedCount() const = 0;
  virtual ~IFlashApplication() = default;
};

template <class Interface>
class CFlashApplicationImpl : public Interface {
public:
  // The player is not owned and must outlive the application object.
  explicit CFlashApplicationImpl(IFlashPlayer* player) : player_(player) {}

  void RegisterHandler(const std::wstring& name, const FlashCallHandler& handler) override;
  void Dispatch(const std::wstring& name, const IFlashCall& call) override;
  void QueueCall(const std::wstring& requestXml, std::uint32_t priority) override;
  void ProcessQueuedCalls(std::uint32_t budgetMs) override;
  std::size_t GetQueuedCount() const override;

  // The names with a handler, in name order: the requests the hosting window declares to its
  // control, so that no other request of the movie reaches it.
  std::vector<std::wstring> GetHandlerNames() const;

private:
  IFlashPlayer* player_;
  std::map<std::wstring, FlashCallHandler> handlers_;
  // Ascending priority; the back is sent first.
  std::vector<std::pair<std::wstring, std::uint32_t>> queue_;
};

extern template class CFlashApplicationImpl<IFlashApplication>;

}  // namespace libflashplayer
