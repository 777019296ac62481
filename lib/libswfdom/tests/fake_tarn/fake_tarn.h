#pragma once
// What the tests and their fake AS3 compiler server share: the environment that steers the
// fake and the bytes it answers.

namespace fake_tarn {

// Environment: a file the fake appends each call it gets to, one line each ("Advise",
// "Unadvise", "PutDllPath <path>", "ConvertXmlToSwfInMemory <path>", "GetLog").
constexpr const char* kLogVariable = "FAKE_TARN_LOG";
// Environment: how the fake answers the compilation.
//   (unset)  fires progress 0.25, 0.5 and 1.0, then answers kSwf
//   fail     answers E_FAIL with kFailure as its description
//   text     answers a text instead of a byte array
//   die      fires 0.25, then kills itself in the middle of the call
//   noadvise refuses every advise, then compiles as unset
constexpr const char* kModeVariable = "FAKE_TARN_MODE";

constexpr char kSwf[] = "FWS\x0a\x15\0\0\0fake movie";
constexpr wchar_t kFailure[] = L"Compilation failed: quiz/player/Main.as(3): 1120: Access of undefined property x.";
constexpr wchar_t kLog[] = L"Compiled 2 classes.\nNo warnings.";

}  // namespace fake_tarn
