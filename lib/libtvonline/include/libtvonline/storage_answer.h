#pragma once
// The storage model made from a storage answer.

#include "libtvonline/service_answer.h"
#include "libtvonline/storage.h"

namespace libtvonline {

// Every resource of the listing, in document order. Throws CException "parse dateTime xml
// type" when a creation time does not convert; no partial list is returned.
ResourceListPtr MakeResourceList(const tvonline::CT_Storage& storage);
boost::shared_ptr<IResource> MakeResource(const tvonline::CT_Resource& resource);
// Each value present exactly when its attribute is; both absent without the element.
boost::shared_ptr<IPermissions> MakePermissions(const tvonline::CT_StorageElement::permissions_optional& permissions);

}  // namespace libtvonline
