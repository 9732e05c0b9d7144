#pragma once

#include <gtest/gtest.h>

#include "TestHost.h"

#include <memory>

// Base of a test suite that shares one loaded instance of the built bundle: loading a bundle is
// what hosts do rarely. Suites run one after another, so they can share the slots.
struct LoadedBundleSuite : ::testing::Test
{
    static inline std::unique_ptr<testhost::Session> session;
    static inline testhost::Loaded plugin;

    static void SetUpTestSuite()
    {
        session = std::make_unique<testhost::Session>();
        plugin = testhost::load (QUILLMERE_VST3_BUNDLE, 48000.0, 512);
    }

    static void TearDownTestSuite()
    {
        plugin.instance.reset();
        session.reset();
    }
};
