#pragma once
// Registration of the classes of a local server in the machine hive (HKEY_CLASSES_ROOT):
//   CLSID\{clsid}                          default: class name
//     LocalServer32                        default: "program path" in double quotes
//     ProgID                               default: ProgID
//     VersionIndependentProgID             default: version-independent ProgID
//     Programmable, TypeLib; value "AppID"  when the class's extras ask for them
//   <ProgID>                               default: class name; CLSID: {clsid}
//   <version-independent ProgID>           default: class name; CLSID: {clsid}; CurVer: ProgID
// A class without ProgIDs (both empty) gets only its class key. Removal deletes exactly these
// keys; the "CLSID" parent stays.

#include <string>

#include <registry_store/store.h>

#include "localserver/object.h"

namespace localserver {

struct ClassRegistration {
  CLSID clsid;
  std::wstring name;
  std::wstring prog_id;
  std::wstring version_independent_prog_id;
};

// What some servers write into their class key besides: each only when set.
struct ClassExtras {
  std::wstring app_id;       // the "AppID" value
  std::wstring type_lib;     // the "TypeLib" key's default
  bool programmable = false; // the empty "Programmable" key
};

// The class key is rewritten whole, in one transaction. Answers a Win32 error code.
registry_store::LONG RegisterLocalServerClass(const ClassRegistration& entry, const std::wstring& program,
                                              const ClassExtras& extras = {});
registry_store::LONG UnregisterLocalServerClass(const ClassRegistration& entry);

}  // namespace localserver
