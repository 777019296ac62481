// The web view's JavaScript engine, built without type information, releases its shared
// pointers through this binary's copy of the standard library's code, whose dynamic type check
// then fails on every such release; the suppression file names only that check in that header.
extern "C" const char* __ubsan_default_options() { return "suppressions=" MOVIEHOST_UBSAN_SUPPRESSIONS; }
