#pragma once

#include "tools/DemoSet.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

// A test suite that shares one demo part set, written once into a temporary folder.
class TDemoSetTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        Dir = new TTempDir;
        WriteDemoSet(Dir->Path());
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }

    inline static TTempDir* Dir = nullptr;
};
