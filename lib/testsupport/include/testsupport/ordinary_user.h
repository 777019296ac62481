#pragma once

#include <functional>

namespace testsupport {

// Runs `body` in a forked child that, when the tests run as root, first drops to the
// unprivileged user 65534, so that permission checks apply as for an ordinary user.
// Returns the body's result (the child's exit code), or -1 when the child did not end normally;
// 255 means the rights could not be dropped. The body must not throw.
int RunAsOrdinaryUser(const std::function<int()>& body);

}  // namespace testsupport
