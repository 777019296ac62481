/*
 * Stores messages under unique, non-empty ids and turns a failed lookup into an exception.
 */
#include "libquizdom/messages.h"

#include <stdexcept>

namespace libquizdom {

IMessage& CMessages::AddMessage(const std::wstring& id, const std::wstring& text)
{
  if (id.empty()) throw std::invalid_argument("message id must not be an empty string");
  // std::invalid_argument derives from std::logic_error, so a handler for the latter also catches
  // the empty id error above.
  if (Contains(id)) throw std::logic_error("message with the specified id already exist");
  return AddIndexed(id, std::make_shared<CMessage>(id, text));
}

IMessage& CMessages::FindOrThrow(const std::wstring& id) const
{
  IMessage* message = Find(id);
  if (!message) throw std::invalid_argument("message with the specified id was not found");
  return *message;
}

}  // namespace libquizdom
