/*
 * Gives each test its own directory, created under /tmp by mkdtemp in SetUp and removed with all
 * its contents in TearDown. PathOf, Put and Read resolve a bare name inside that directory, and
 * Put and Read work in binary mode.
 */
#pragma once
// A test fixture with a fresh folder of its own, removed after the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zot-access-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the new directory's path.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir_;
};
