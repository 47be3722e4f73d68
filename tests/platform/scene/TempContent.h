/*
 * Gives a test its own folder on disk and makes it the global content root for as long as the
 * object lives. The constructor fills the folder first, then switches the root and clears the
 * asset cache; the destructor puts the old root back before deleting. Instances share that one
 * root, so nested ones must end in reverse order.
 */
#pragma once
// A content folder of its own for one test.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/Assets.h"

namespace wptest {

using Files = std::map<std::string, std::string>;

// A content folder of its own for one test, removed afterwards; the content
// root points at it while it lives.
using Files = std::map<std::string, std::string>;

class TempContent {
public:
    explicit TempContent(const std::map<std::string, std::string>& files = {}, const std::string& copyFrom = "") {
        static int counter = 0;
        // The test info is null outside a running test, so objects of this class must be created
        // inside one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("wp_scene_" + std::to_string(::getpid()) + "_" + info->name() + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        if (!copyFrom.empty()) std::filesystem::copy(copyFrom, root_, std::filesystem::copy_options::recursive);
        for (auto& [path, text] : files) Write(path, text);
        saved_ = wp::Assets::ContentRoot();
        wp::Assets::SetContentRoot(root_.string());
        wp::Assets::ClearCache();
    }
    ~TempContent() {
        wp::Assets::SetContentRoot(saved_);
        wp::Assets::ClearCache();
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& path, const std::string& text) {
        auto full = root_ / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
    std::string Root() const { return root_.string(); }

private:
    std::filesystem::path root_;
    std::string saved_;
};

}  // namespace wptest
