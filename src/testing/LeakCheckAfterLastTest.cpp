// The leak check that runs at exit stops every thread of the process. Under load, a thread of
// the OpenGL driver or of VTK's pool still winding down while exit runs has crashed that check
// after every test had passed. The same check made once after the last test, while those
// threads idle, has no such race; the check at exit then does nothing.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckAfterLastTest : public testing::Environment {
 public:
  void TearDown() override { __lsan_do_leak_check(); }
};

const testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new LeakCheckAfterLastTest);

}  // namespace
#endif
