/*
 * Pairs a matching question's premises with its responses. AddMatch accepts a pair only when both
 * objects are held by the question's own lists and the pair is new, and HasMatch supplies the
 * duplicate test by scanning the stored matches. Both compare addresses.
 */
#include "libquizdom/matching.h"

namespace libquizdom {

namespace {

// Identity, not equal texts or identifiers: a premise of another question is foreign even
// when it looks the same.
template <typename I>
bool Holds(const ICollection<I>& items, const I* item)
{
  for (std::uint32_t i = 0; i < items.GetCount(); ++i)
    if (&items.GetItem(i) == item) return true;
  return false;
}

}  // namespace

IMatch& CMatches::AddMatch(IPremise* premise, IResponse* response)
{
  // The null checks come first because both pointers are dereferenced once every check has passed.
  if (!premise) throw std::invalid_argument("null pointer premise is passed to the AddMatch method");
  if (!response) throw std::invalid_argument("null pointer response is passed to the AddMatch method");
  if (HasMatch(premise, response)) throw std::invalid_argument("the match already exists");
  if (!Holds<IPremise>(premises_, premise)) throw std::invalid_argument("premise doesn't exist");
  if (!Holds<IResponse>(responses_, response)) throw std::invalid_argument("response doesn't exist");
  return AddNew(*premise, *response);
}

// Only the exact pair counts: with A-1 stored, A-2 and B-1 are still free. A null or foreign
// pointer simply gives false.
bool CMatches::HasMatch(const IPremise* premise, const IResponse* response) const
{
  for (std::uint32_t i = 0; i < GetCount(); ++i) {
    const IMatch& match = GetItem(i);
    if (&match.GetPremise() == premise && &match.GetResponse() == response) return true;
  }
  return false;
}

}  // namespace libquizdom
