#include "common/test_env.h"

#include <gtest/gtest.h>

// The shell's tests run under the editor's own application, as the window does.
#ifdef TESSARY_TEST_EDITOR_APPLICATION
#include "shell/application.h"
using TestApplication = Application;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char **argv)
{
    testenv::prepare();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
