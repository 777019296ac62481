#pragma once
// The names under which the program serves its automation objects on the session bus, and
// the errors its members answer.

namespace automation_dbus {

inline constexpr char kServiceName[] = "com.torvane.Tessaly6";
inline constexpr char kRootPath[] = "/com/torvane/Tessaly6";

inline constexpr char kErrorFail[] = "com.torvane.Tessaly6.Error.Fail";
inline constexpr char kErrorInvalidArg[] = "com.torvane.Tessaly6.Error.InvalidArg";
inline constexpr char kErrorNotFound[] = "com.torvane.Tessaly6.Error.NotFound";
inline constexpr char kErrorRefused[] = "com.torvane.Tessaly6.Error.Refused";
inline constexpr char kErrorOutOfMemory[] = "com.torvane.Tessaly6.Error.OutOfMemory";
inline constexpr char kErrorInUse[] = "com.torvane.Tessaly6.Error.InUse";
inline constexpr char kErrorNoSuchObject[] = "com.torvane.Tessaly6.Error.NoSuchObject";
inline constexpr char kErrorAccessDenied[] = "org.freedesktop.DBus.Error.AccessDenied";

}  // namespace automation_dbus
