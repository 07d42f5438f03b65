/*
 * Prepares the test environment, then runs all GoogleTest tests under a QGuiApplication.
 */
#include "common/test_env.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testenv::prepare();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
