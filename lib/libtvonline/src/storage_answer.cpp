/*
 * Converts the parsed storage answer into the resource objects that listeners receive. The
 * conversion is all or nothing: one resource with an unreadable creation time throws, and no list
 * is returned.
 */
#include "libtvonline/storage_answer.h"

#include "libtvonline/date_time.h"
#include "libtvonline/exception.h"

namespace libtvonline {

boost::shared_ptr<IPermissions> MakePermissions(const tvonline::CT_StorageElement::permissions_optional& permissions)
{
  boost::shared_ptr<CPermissions> made(new CPermissions());
  // A missing element, or a missing flag within it, leaves the defaults of CPermissions in place,
  // so the result is never null.
  if (permissions) {
    if (permissions->read())
      made->SetRead(*permissions->read());
    if (permissions->write())
      made->SetWrite(*permissions->write());
  }
  return made;
}

boost::shared_ptr<IResource> MakeResource(const tvonline::CT_Resource& resource)
{
  std::int64_t creationTime = 0;
  if (!ParseXmlDateTime(resource.creationTime(), creationTime))
    throw CException(L"parse dateTime xml type");
  // The creation time is stored as seconds since 1970 in UTC.
  return boost::shared_ptr<IResource>(new CResource(resource.title(), resource.id(),
                                                    MakePermissions(resource.permissions()), resource.url(),
                                                    resource.type(), creationTime));
}

ResourceListPtr MakeResourceList(const tvonline::CT_Storage& storage)
{
  ResourceListPtr list(new ResourceList());
  list->reserve(storage.resource().size());
  for (const tvonline::CT_Resource& resource : storage.resource())
    list->push_back(MakeResource(resource));
  return list;
}

}  // namespace libtvonline
