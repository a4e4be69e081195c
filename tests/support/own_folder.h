// A test program's own working folder: what a test finds must not depend
// on the name of the folder it was started in (a temporary folder such as
// "fx.26619.XbsPRS" is no 8.3 name, and the DOS view takes the working
// directory for its current directory).
#pragma once

namespace testing_support {

// Has the whole run of the test program take place in a fresh temporary
// folder, open to every user (a test may run code as an ordinary user), and
// removed with what it holds at the end. Called once, at start-up: each test
// program has a file whose only line calls it.
bool runInOwnFolder();

}  // namespace testing_support
