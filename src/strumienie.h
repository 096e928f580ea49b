// The standard streams, as another program may leave them: a stream made
// non-blocking, at the start or at any moment after, is waited on.
#pragma once

// Called once the streams no longer follow stdio: cin, cout and cerr then
// read and write their descriptors themselves, and a read or write that
// would block waits until it can go on, instead of failing.
void strumienie();

// Why the last write to stdout failed, as errno: the runtime's word, or
// the system's where it says more (a pipe whose reader has gone, which the
// Windows runtime calls EINVAL).
int powod_bledu();
